// Reads a written drawing back with an independent DXF reader (dxflib), as a
// CAD program would, and checks what it finds.
#include <string>
#include <vector>

#include <dxflib/dl_creationadapter.h>
#include <dxflib/dl_dxf.h>
#include <gtest/gtest.h>

#include "core/blank.h"
#include "core/dxf_writer.h"
#include "tests/core/test_support.h"

namespace velmoric {
namespace {

struct Found {
    std::string layer;
    std::vector<double> values;
    std::string text;
};

class Collector final : public DL_CreationAdapter {
public:
    void addPoint(const DL_PointData& p) override { points.push_back({Layer(), {p.x, p.y, p.z}, {}}); }
    void addLine(const DL_LineData& l) override {
        lines.push_back({Layer(), {l.x1, l.y1, l.z1, l.x2, l.y2, l.z2}, {}});
    }
    void addCircle(const DL_CircleData& c) override {
        circles.push_back({Layer(), {c.cx, c.cy, c.cz, c.radius}, {}});
    }
    void addText(const DL_TextData& t) override {
        texts.push_back({Layer(), {t.ipx, t.ipy, t.ipz, t.height}, t.text});
    }

    std::vector<Found> points, lines, circles, texts;

private:
    std::string Layer() { return getAttributes().getLayer(); }
};

TEST(DxfReader, WorkedExampleReadsAsThirteenEntities) {
    fixtures::TempDir dir;
    const auto templatePath = dir / "PreData.txt";
    fixtures::WriteBytes(templatePath, fixtures::DataFile("template_r12.txt"));
    const PlumeInputs in{100, 300, 200, 3000};
    InputFile templateFile;
    ASSERT_TRUE(templateFile.Open(templatePath.string()));
    const auto output = dir / "part.dxf";
    ASSERT_EQ(WriteDrawingFile(templateFile, output.string(), in, ComputeBlankDrawing(in).value()).status,
              DrawingResult::Status::Written);

    Collector found;
    DL_Dxf reader;
    ASSERT_TRUE(reader.in(output.string(), &found));

    ASSERT_EQ(found.points.size(), 1u);
    EXPECT_EQ(found.points[0].layer, "0");
    EXPECT_EQ(found.points[0].values, (std::vector<double>{0, 0, 0}));

    ASSERT_EQ(found.lines.size(), 2u);
    EXPECT_EQ(found.lines[0].values, (std::vector<double>{-300, 0, 0, 300, 0, 0}));
    EXPECT_EQ(found.lines[1].values, (std::vector<double>{0, 300, 0, 0, -300, 0}));

    ASSERT_EQ(found.circles.size(), 2u);
    EXPECT_EQ(found.circles[0].layer, "0");
    EXPECT_EQ(found.circles[0].values, (std::vector<double>{0, 0, 0, 59.2723530528642}));
    EXPECT_EQ(found.circles[1].values, (std::vector<double>{0, 0, 0, 159.272353052864}));

    const std::vector<std::string> texts = {
        "Velmoric\x81\x40Ver.\x81\x40" "1.10 by Tamsvik",
        "Diameter1= 100 ",
        "Diameter2= 300 ",
        "Pitch= 200 ",
        "Plume Length= 3000 ",
        "Plume Diameter1= 118.544706105728 ",
        "Plume Diameter2= 318.544706105728 ",
        "Plume Quantity= 16 ",
    };
    const double rowY[] = {205, 201, 198, 195, 192, 189, 186, 183};
    ASSERT_EQ(found.texts.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(texts[i]);
        EXPECT_EQ(found.texts[i].layer, "TEXT");
        EXPECT_EQ(found.texts[i].text, texts[i]);
        EXPECT_EQ(found.texts[i].values, (std::vector<double>{0, rowY[i], 0, i == 0 ? 3.0 : 2.5}));
    }
}

}  // namespace
}  // namespace velmoric
