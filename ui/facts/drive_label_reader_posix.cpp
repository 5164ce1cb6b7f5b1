#include "ui/facts/drive_label_reader.h"

namespace velmoric::facts {

namespace {

class NoLabels final : public DriveLabelReader {
public:
    std::optional<std::string> Read(const std::string&, std::stop_token) const override { return std::nullopt; }
};

}  // namespace

std::shared_ptr<const DriveLabelReader> SystemDriveLabels() {
    static const auto labels = std::make_shared<const NoLabels>();
    return labels;
}

}  // namespace velmoric::facts
