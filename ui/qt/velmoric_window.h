// The main window: four dimensions and a file name, a drive list and a
// folder list for the output folder, and the Convert and Exit buttons.
#pragma once

#include <QStringList>
#include <QWidget>
#include <functional>

#include "convert.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace velmoric::qt {

class DriveList;
class FolderList;

class Velmoric : public QWidget, public ConvertWindow {
    Q_OBJECT

public:
    // driveRoots gives the roots the drive list offers; empty means the
    // system's.
    explicit Velmoric(const std::function<QStringList()>& driveRoots = {}, QWidget* parent = nullptr);
    ~Velmoric() override;

    // The command's view of the window.
    std::string BoxText(Box box) const override;
    std::string FolderPath() const override;
    void ShowMessage(const std::string& text) override;

private:
    void Convert();
    void Exit();
    void ChangeDrive();
    void FitCaptionFont();

    DriveList* drive1_;
    FolderList* dir1_;
    QLabel* label1_;
    QLabel* label2_;
    QLabel* label3_;
    QLabel* label4_;
    QLabel* label5_;
    QLineEdit* text1_;
    QLineEdit* text2_;
    QLineEdit* text3_;
    QLineEdit* text4_;
    QLineEdit* text5_;
    QPushButton* command1_;
    QPushButton* command2_;
    // The drive that the folder list was last moved to.
    int shownDrive_ = 0;
};

}  // namespace velmoric::qt
