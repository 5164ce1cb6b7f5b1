// The Convert command's window over the folder list's model, as both windows
// are to the command: fixed boxes, the folder the list shows, and what that
// folder was on its disk when it was opened.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/convert.h"
#include "ui/facts/folder_model.h"

namespace velmoric::facts::testing {

class ListWindow final : public ConvertWindow {
public:
    explicit ListWindow(const FolderModel& folders) : folders_(folders) {}
    std::string BoxText(Box box) const override {
        switch (box) {
            case Box::SmallDiameter: return "100";
            case Box::LargeDiameter: return "300";
            case Box::Pitch: return "150";
            case Box::BladeLength: return "1000";
            case Box::FileName: return "flight";
        }
        return {};
    }
    std::string FolderPath() const override { return folders_.Path(); }
    bool ChecksFolder() const override { return true; }
    std::optional<FileIdentity> ChosenFolder() const override { return folders_.Identity(); }
    void ShowMessage(const Message& message) override { kinds.push_back(message.kind); }
    std::vector<MessageKind> kinds;

private:
    const FolderModel& folders_;
};

}  // namespace velmoric::facts::testing
