// The programs' one way to files (program_io/files.h): a file is made only where nothing has
// the name, whatever has it is left exactly as it was, reads give what they are asked for, the
// errors are worded alike on every system, and every call takes the long-path form on Windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "program_io/file_system.h"
#include "program_io/files.h"
#include "tests/support/test_files.h"
#include "tests/support/test_folder.h"

namespace fs = std::filesystem;

using namespace tarnvel;

namespace {

void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The folder's entries with what each is: a file's bytes, a link's target, "folder", "fifo".
std::vector<std::string> Entries(const fs::path& folder) {
    std::vector<std::string> entries;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const fs::path& path = entry.path();
        std::string what;
        if (fs::is_symlink(fs::symlink_status(path)))
            what = "-> " + fs::read_symlink(path).string();
        else if (fs::is_directory(path))
            what = "folder";
        else if (fs::is_regular_file(path))
            what = ReadFileText(path);
        else
            what = "fifo";
        entries.push_back(path.filename().string() + ": " + what);
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

TEST(Files, AFileIsWrittenAndLinkedWhereNothingHasTheName) {
    TestFolder folder{"tarnvel-files"};
    const FilePath partial = FilePathOf(folder.path() / "a.tga.1.tarnvel-partial");
    FileHandle file;
    ASSERT_FALSE(CreateNewFile(partial, file));
    ASSERT_FALSE(WriteAll(file, reinterpret_cast<const uint8_t*>("whole"), 5));
    ASSERT_FALSE(Close(file));
    bool renamed = true;
    ASSERT_FALSE(LinkToFreeName(partial, FilePathOf(folder.path() / "a.tga"), renamed));
    EXPECT_FALSE(renamed);
    ASSERT_FALSE(RemoveFile(partial));
    EXPECT_EQ((std::vector<std::string>{"a.tga: whole"}), Entries(folder.path()));
    EXPECT_EQ(NameHolder::File, WhatHasTheName(FilePathOf(folder.path() / "a.tga")));
}

#if !defined(_WIN32)
// Whatever has the name, a file is not made there and no link is made over it: a user's file, a
// folder, links to a file inside and outside the folder, to a folder and to nothing, a pipe. Each
// is as it was, and what is there is told for what it is.
TEST(Files, NothingThatHasTheNameIsOpenedReplacedOrFollowed) {
    TestFolder folder{"tarnvel-files"};
    TestFolder outside{"tarnvel-files-outside"};
    const fs::path& in = folder.path();
    WriteBytes(outside.path() / "theirs.txt", "theirs");
    WriteBytes(in / "inside.txt", "inside");
    WriteBytes(in / "ours", "ours");
    WriteBytes(in / "mine.tga", "mine");
    fs::create_directory(in / "folder.tga");
    fs::create_symlink(outside.path() / "theirs.txt", in / "outside.tga");
    fs::create_symlink("inside.txt", in / "inside.tga");
    fs::create_symlink(outside.path(), in / "linked-folder.tga");
    fs::create_symlink(outside.path() / "missing.txt", in / "dangling.tga");
    ASSERT_EQ(0, mkfifo((in / "fifo.tga").c_str(), 0666));
    const struct {
        const char* name;
        NameHolder holder;
    } cases[] = {
        {"mine.tga", NameHolder::File},
        {"folder.tga", NameHolder::Folder},
        {"outside.tga", NameHolder::File},
        {"inside.tga", NameHolder::File},
        {"linked-folder.tga", NameHolder::Folder},
        {"dangling.tga", NameHolder::LinkToNothing},
        {"fifo.tga", NameHolder::Other},
    };
    const std::vector<std::string> before = Entries(in);
    const std::vector<std::string> outsideBefore = Entries(outside.path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FilePath name = FilePathOf(in / c.name);
        FileHandle file;
        EXPECT_EQ(FileErrorKind::NameTaken, CreateNewFile(name, file).kind);
        EXPECT_EQ(FileHandle::kClosed, file.handle);
        bool renamed = true;
        EXPECT_EQ(FileErrorKind::NameTaken,
                  LinkToFreeName(FilePathOf(in / "ours"), name, renamed).kind);
        EXPECT_FALSE(renamed);
        EXPECT_EQ(c.holder, WhatHasTheName(name));
    }
    EXPECT_EQ(before, Entries(in));
    EXPECT_EQ(outsideBefore, Entries(outside.path()));
}

// A disk that fills up is told in the same words as on Windows.
TEST(Files, AFullDiskIsSaidToBeFull) {
    FileHandle file;
    ASSERT_FALSE(OpenToWrite(FilePathOf("/dev/full"), file));
    const FileError error = WriteAll(file, reinterpret_cast<const uint8_t*>("x"), 1);
    EXPECT_EQ(FileErrorKind::DiskFull, error.kind);
    EXPECT_EQ("the disk is full", FileErrorText(error));
}
#endif

// What is read is what was asked for: the first bytes and the size, or a range; and what is no
// file is refused at once, without waiting for a writer.
TEST(Files, ReadsGiveTheirBytesOrSayWhyNot) {
    TestFolder folder{"tarnvel-files"};
    const fs::path path = folder.path() / "ten.bin";
    WriteBytes(path, "0123456789");
    for (const size_t count : {size_t(0), size_t(4), size_t(10), size_t(100)}) {
        SCOPED_TRACE(count);
        FileBytes start;
        uint64_t size = 0;
        ASSERT_FALSE(ReadFileStart(FilePathOf(path), count, start, size));
        EXPECT_EQ(10u, size);
        ASSERT_EQ(std::min<size_t>(count, 10), start.size);
        EXPECT_EQ(0, std::memcmp("0123456789", start.bytes.get(), start.size));
    }
    // A range anywhere, and what is left of one that runs past the end.
    FileHandle file;
    uint64_t size = 0;
    ASSERT_FALSE(OpenToRead(FilePathOf(path), file, size));
    EXPECT_EQ(10u, size);
    uint8_t range[8];
    size_t got = 0;
    ASSERT_FALSE(ReadAt(file, 3, range, 4, got));
    ASSERT_EQ(4u, got);
    EXPECT_EQ(0, std::memcmp("3456", range, 4));
    ASSERT_FALSE(ReadAt(file, 7, range, 8, got));
    ASSERT_EQ(3u, got);
    EXPECT_EQ(0, std::memcmp("789", range, 3));
    ASSERT_FALSE(Close(file));

    EXPECT_EQ(FileErrorKind::NotFound,
              OpenToRead(FilePathOf(folder.path() / "missing.bin"), file, size).kind);
    EXPECT_EQ("No such file or directory",
              FileErrorText(OpenToRead(FilePathOf(folder.path() / "missing.bin"), file, size)));
    EXPECT_EQ(FileErrorKind::IsFolder, OpenToRead(FilePathOf(folder.path()), file, size).kind);
#if !defined(_WIN32)
    ASSERT_EQ(0, mkfifo((folder.path() / "pipe.blp").c_str(), 0666));
    FileHandle pipe;
    EXPECT_EQ(FileErrorKind::NotAFile,
              OpenToRead(FilePathOf(folder.path() / "pipe.blp"), pipe, size).kind);
#endif
}

#if defined(_WIN32)
// Every call takes the full path in the long-path form, a network path's too, so that a path of
// 300 characters is written, linked, read and removed like any other.
TEST(Files, EveryCallTakesTheLongPathForm) {
    EXPECT_EQ(L"\\\\?\\UNC\\server\\share\\a.tga",
              FilePathOf(fs::path(L"\\\\server\\share\\a.tga")).text);
    EXPECT_EQ(L"\\\\?\\C:\\art\\a.tga", FilePathOf(fs::path(L"C:\\art\\a.tga")).text);
    EXPECT_EQ(L"\\\\?\\C:\\art\\a.tga", FilePathOf(fs::path(L"\\\\?\\C:\\art\\a.tga")).text);

    TestFolder folder{"tarnvel-files"};
    std::wstring deep = LongPathForm(folder.path());
    while (deep.size() < 300) {
        deep += L"\\" + std::wstring(60, L'd');
        ASSERT_TRUE(CreateDirectoryW(deep.c_str(), nullptr)) << GetLastError();
    }
    const fs::path tga = fs::path(deep.substr(4)) / "a.tga";
    ASSERT_GT(tga.native().size(), 300u);
    const FilePath form = FilePathOf(tga);
    EXPECT_EQ(L"\\\\?\\", form.text.substr(0, 4));
    const FilePath partial = FilePathOf(fs::path(tga.native() + L".1.tarnvel-partial"));
    FileHandle file;
    ASSERT_FALSE(CreateNewFile(partial, file));
    ASSERT_FALSE(WriteAll(file, reinterpret_cast<const uint8_t*>("deep"), 4));
    ASSERT_FALSE(Close(file));
    bool renamed = true;
    ASSERT_FALSE(LinkToFreeName(partial, form, renamed));
    ASSERT_FALSE(RemoveFile(partial));
    FileBytes bytes;
    uint64_t size = 0;
    ASSERT_FALSE(ReadFileStart(form, 100, bytes, size));
    ASSERT_EQ(4u, bytes.size);
    EXPECT_EQ(0, std::memcmp("deep", bytes.bytes.get(), 4));
    EXPECT_EQ(NameHolder::File, WhatHasTheName(form));
    FileHandle gone;
    EXPECT_EQ(FileErrorKind::NotFound, OpenToRead(partial, gone, size).kind);
    ASSERT_FALSE(RemoveFile(form));
    // The test folder's own removal does not reach this deep.
    for (; deep.size() > LongPathForm(folder.path()).size(); deep.resize(deep.rfind(L'\\')))
        RemoveDirectoryW(deep.c_str());
}
#endif

} // namespace
