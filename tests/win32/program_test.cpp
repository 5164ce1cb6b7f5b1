// The program file itself: its icon (the window's three images and larger
// ones), its manifest and its version, read from velmoric.exe as Windows
// reads them.
#include <algorithm>
#include <string>
#include <vector>

#include "resources/resource.h"
#include "core/utf16.h"
#include "tests/win32/win32_test_support.h"

namespace velmoric::win32 {
namespace {

// velmoric.exe, found from this test program in the build tree.
std::wstring ProgramPath() {
    // Takes the test program's own path; everything after its last backslash is then replaced by
    // VELMORIC_PROGRAM_FROM_TESTS, so velmoric.exe is looked up relative to the test program's
    // folder.
    wchar_t self[MAX_PATH + 1] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH + 1);
    std::wstring path = self;
    // Keeps the folder with its trailing backslash: "C:\b\t.exe" becomes "C:\b\". With no
    // backslash at all, rfind gives npos, npos + 1 wraps to 0, and the whole path is erased.
    path.erase(path.rfind(L'\\') + 1);
    // The macro is a narrow string with '/' separators; each byte becomes one wchar_t, and each
    // '/' becomes '\'.
    for (const char* c = VELMORIC_PROGRAM_FROM_TESTS; *c; ++c) path += *c == '/' ? L'\\' : static_cast<wchar_t>(*c);
    return path;
}

// Each test gets a fresh handle to velmoric.exe, mapped only for reading its resources.
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        // With these flags, no code in the file runs and its imports are not resolved; the image
        // is only searched for resources.
        program_ = LoadLibraryExW(ProgramPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_NE(program_, nullptr) << "cannot open velmoric.exe";
    }
    void TearDown() override {
        if (program_) FreeLibrary(program_);
    }
    // Returns a resource's raw bytes, or an empty view when there is none. The view points into
    // the mapped file, so it is good only until TearDown frees the module. FindResourceW takes the
    // name before the type.
    std::string_view Resource(LPCWSTR type, LPCWSTR name) const {
        const HRSRC found = FindResourceW(program_, name, type);
        if (!found) return {};
        const HGLOBAL loaded = LoadResource(program_, found);
        return {static_cast<const char*>(LockResource(loaded)), SizeofResource(program_, found)};
    }
    HMODULE program_ = nullptr;
};

TEST_F(ProgramTest, IconHasTheWindowsThreeImagesAndLargerOnes) {
    // A group icon: a 6-byte header with the count, 14 bytes an image; a
    // width of 0 is 256.
    const std::string_view group = Resource(RT_GROUP_ICON, MAKEINTRESOURCEW(VELMORIC_ICON));
    ASSERT_GE(group.size(), 6u);
    const auto* header = reinterpret_cast<const unsigned char*>(group.data());
    // The image count is a little-endian 16-bit value at header bytes 4 and 5: the bytes 06 00
    // give 6.
    const int count = header[4] | header[5] << 8;
    ASSERT_EQ(count, 6);
    // The size must be exactly the header plus six entries: 6 + 14 * 6 = 90 bytes.
    ASSERT_EQ(group.size(), 6u + 14u * 6u);
    std::vector<std::pair<int, int>> images;  // size, colours in bits
    for (int i = 0; i < count; ++i) {
        const unsigned char* entry = header + 6 + 14 * i;
        // Byte 0 of an entry is the width, and bytes 6 and 7 are the bit count.
        images.emplace_back(entry[0] ? entry[0] : 256, entry[6] | entry[7] << 8);
    }
    // Sorting makes the resource's order irrelevant. Pairs sort by size and then by bits, so {32,
    // 1} comes before {32, 4}.
    std::sort(images.begin(), images.end());
    EXPECT_EQ(images,
              (std::vector<std::pair<int, int>>{{16, 4}, {24, 4}, {32, 1}, {32, 4}, {48, 4}, {256, 32}}));
}

TEST_F(ProgramTest, ManifestAsksForPerMonitorDpiVisualStylesAndLongPaths) {
    const std::string manifest(Resource(RT_MANIFEST, MAKEINTRESOURCEW(1)));
    ASSERT_FALSE(manifest.empty());
    for (const char* wanted : {"PerMonitorV2, PerMonitor", "true/pm", "Microsoft.Windows.Common-Controls",
                               "version=\"6.0.0.0\"", "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}", "asInvoker",
                               "<longPathAware xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">true"
                               "</longPathAware>"}) {
        // Each string may stand anywhere in the manifest; a failure prints the string that was not
        // found.
        EXPECT_NE(manifest.find(wanted), std::string::npos) << wanted;
    }
}

TEST_F(ProgramTest, VersionResourceNamesTheProgramAndItsVersion) {
    DWORD ignored = 0;
    const std::wstring path = ProgramPath();
    // A size of 0 means no version resource could be read, and the ASSERT stops the test there.
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    ASSERT_GT(size, 0u);
    std::vector<char> info(size);
    ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, info.data()));
    const auto text = [&info](const wchar_t* key) {
        void* value = nullptr;
        UINT length = 0;
        // Only this one string-table block is queried; strings filed under another language and
        // code page read as empty.
        const std::wstring query = std::wstring(L"\\StringFileInfo\\000004B0\\") + key;
        // A failed query or an empty value gives "", so a missing key shows up as a mismatch in
        // the EXPECT rather than a crash.
        if (!VerQueryValueW(info.data(), query.c_str(), &value, &length) || length == 0) return std::wstring();
        return std::wstring(static_cast<const wchar_t*>(value));
    };
    EXPECT_EQ(text(L"ProductName"), L"Velmoric");
    EXPECT_EQ(text(L"OriginalFilename"), L"velmoric.exe");
    EXPECT_EQ(text(L"ProductVersion"), Utf8ToWide(VELMORIC_VERSION));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // The root query "\" yields the fixed part of the version resource.
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    // VFT_APP marks the file as an application, as opposed to a DLL or a driver.
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
}

}  // namespace
}  // namespace velmoric::win32
