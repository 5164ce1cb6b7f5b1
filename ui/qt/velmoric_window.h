// The main window: four dimensions and a file name, a drive list and a
// folder list for the output folder, and the Convert and Exit buttons.
#pragma once

#include <QStringList>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/convert.h"
#include "ui/facts/drive_label_reader.h"
#include "ui/qt/folder_list.h"
#include "ui/facts/window_facts.h"

namespace velmoric::qt {

class DriveList;

class Velmoric : public QWidget, public ConvertWindow {
    Q_OBJECT

public:
    // driveRoots gives the roots the drive list offers, folderReader reads
    // the folder list's subfolders, and driveChecks checks each root of the
    // drive list once the window has been drawn; empty means the system's
    // mount table, file system and check.
    explicit Velmoric(const std::function<QStringList()>& driveRoots = {},
                      std::shared_ptr<const facts::SubfolderReader> folderReader = {},
                      std::shared_ptr<const facts::DriveLabelReader> driveChecks = {}, QWidget* parent = nullptr);
    ~Velmoric() override;

    // The control of the window's table called name.
    QWidget* Control(std::string_view name) const { return controls_[facts::IndexOf(name)]; }

    // The command's view of the window.
    std::string BoxText(Box box) const override;
    std::string FolderPath() const override;
    void ShowMessage(const Message& message) override;
    bool ChecksFolder() const override { return true; }
    std::optional<FileIdentity> ChosenFolder() const override;

private:
    void CreateControls(const std::function<QStringList()>& driveRoots,
                        const std::shared_ptr<const facts::SubfolderReader>& folderReader,
                        const std::shared_ptr<const facts::DriveLabelReader>& driveChecks);
    void Convert();
    void Exit();
    void ChangeDrive();
    // The folder list has opened a folder, or found the one chosen to be
    // none.
    void FolderOpened();
    void FolderRefused();
    void FitCaptionFont();

    // In the order of the table; each owned by the window.
    std::array<QWidget*, facts::kControls.size()> controls_{};
    DriveList* drive1_ = nullptr;
    FolderList* dir1_ = nullptr;
    // The root that the folder list was last moved to, and the one whose
    // folder is being opened.
    QString shownDrive_;
    QString openingDrive_;
    // The working folder as the system's bytes.
    std::string workingFolder_;
};

}  // namespace velmoric::qt
