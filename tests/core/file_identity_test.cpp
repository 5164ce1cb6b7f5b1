// A file is known by what it is on the disk, whatever name reached it.
#include "core/file_identity.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "core/path.h"
#include "tests/core/test_support.h"

namespace velmoric {
namespace {

using fixtures::TempDir;

void Touch(const std::filesystem::path& path, const char* text) { fixtures::WriteBytes(path, text); }

TEST(FileIdentityTest, EveryNameOfOneFileGivesItsIdentityAndNoOtherFileShares) {
    const TempDir dir;
    std::filesystem::create_directory(dir / "shop");
    Touch(dir / "shop" / "part.dxf", "a");
    // other.dxf holds the same byte as part.dxf, so the inequality checked below shows that
    // identity does not come from the contents.
    Touch(dir / "shop" / "other.dxf", "a");
    const std::optional<FileIdentity> part = IdentityOf(Utf8FromPath(dir / "shop" / "part.dxf"));
    ASSERT_TRUE(part.has_value());

    // Each spelling here walks through "." or ".." yet names the same file, so each must give the
    // identity found for part.dxf.
    const struct {
        const char* what;
        std::filesystem::path path;
    } sameFile[] = {
        {"through ..", dir / "shop" / ".." / "shop" / "part.dxf"},
        {"through .", dir / "shop" / "." / "part.dxf"},
    };
    for (const auto& c : sameFile) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(IdentityOf(Utf8FromPath(c.path)), part);
    }
    EXPECT_NE(IdentityOf(Utf8FromPath(dir / "shop" / "other.dxf")), part);
    // The folder that holds the file is a different object on the disk, so it gets a different
    // identity.
    EXPECT_NE(IdentityOf(Utf8FromPath(dir / "shop")), part);
    // A name that reaches no file gives nullopt, not an identity.
    EXPECT_EQ(IdentityOf(Utf8FromPath(dir / "shop" / "missing.dxf")), std::nullopt);

    InputFile open;
    ASSERT_TRUE(open.Open(Utf8FromPath(dir / "shop" / "part.dxf")));
    // An open file compares equal to the identity found through its name.
    EXPECT_EQ(IdentityOf(open.File()), part) << "the open file is the file of its name";
    // A default-made FileHandle holds no file, so it gives nullopt.
    EXPECT_EQ(IdentityOf(FileHandle()), std::nullopt);
}

TEST(FileIdentityTest, AFilePutInThePlaceOfAnotherIsAnotherFile) {
    const TempDir dir;
    Touch(dir / "a", "1");
    Touch(dir / "b", "2");
    const std::optional<FileIdentity> before = IdentityOf(Utf8FromPath(dir / "a"));
    const std::optional<FileIdentity> other = IdentityOf(Utf8FromPath(dir / "b"));
    // The rename puts b's file under the name a, so the name a now gives b's identity and no
    // longer the one it gave before.
    std::filesystem::rename(dir / "b", dir / "a");
    EXPECT_NE(IdentityOf(Utf8FromPath(dir / "a")), before);
    EXPECT_EQ(IdentityOf(Utf8FromPath(dir / "a")), other);
}

#ifndef _WIN32
// Runs only outside Windows; both a link to the folder and a link to the file must give part.dxf's
// identity.
TEST(FileIdentityTest, ALinkIsTheFileItLeadsTo) {
    const TempDir dir;
    Touch(dir / "part.dxf", "a");
    std::filesystem::create_directory_symlink(dir.path(), dir / "alias");
    std::filesystem::create_symlink(dir / "part.dxf", dir / "link.dxf");
    const std::optional<FileIdentity> part = IdentityOf(Utf8FromPath(dir / "part.dxf"));
    EXPECT_EQ(IdentityOf(Utf8FromPath(dir / "alias" / "part.dxf")), part);
    EXPECT_EQ(IdentityOf(Utf8FromPath(dir / "link.dxf")), part);
}
#endif

}  // namespace
}  // namespace velmoric
