// Highlight files: save and load round trip, the slot and sequence choice, listing order,
// deletion (only of the reel that was listed), and the readers' rejection of damaged files.
#include "game/present/hgl_file.h"

#include <gtest/gtest.h>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "game/sim/match.h"
#include "game/sim/replay.h"
#include "tests/support/as_nobody.h"
#include "tests/support/asset_tree.h"
#include "tests/support/failing_opendir.h"
#include "tests/support/file_bytes.h"
#include "tests/support/file_flags.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/folder_files.h"
#include "tests/support/kept_file.h"

namespace {

zv_match* live_match()
{
    static zv_match m;
    memset(&m, 0, sizeof m);
    m.length_minutes = 5;
    m.weather = 1;
    m.kickoff_hour = 20;
    m.attendance_pct = 88;
    m.teams[0].club = 41;
    m.teams[1].club = 7;
    m.teams[0].goals = 2;
    m.teams[1].goals = 1;
    m.teams[0].kit[0] = 121;
    m.teams[0].keeper_kit = 50;
    snprintf(m.teams[0].name, sizeof m.teams[0].name, "KESTREL ROVERS");
    snprintf(m.teams[1].name, sizeof m.teams[1].name, "PORT MALVEN");
    snprintf(m.teams[0].code, sizeof m.teams[0].code, "KES");
    snprintf(m.teams[1].code, sizeof m.teams[1].code, "PML");
    snprintf(m.tv_channel_text, sizeof m.tv_channel_text, "VELLO SPORT");
    snprintf(m.motm_name, sizeof m.motm_name, "A. TORVIN");
    m.motm_team = 0;
    m.motm_shirt = 9;
    m.motm_rating_x10 = 84;
    for (int t = 0; t < 2; t++) {
        for (int s = 0; s < ZV_TEAM_PLAYERS; s++) {
            m.teams[t].players[s].shirt = (uint8_t)(s + 1);
            m.teams[t].players[s].skills[2] = (uint8_t)(1 + (s % 7));
            snprintf(m.teams[t].players[s].name, 20, "P%d-%d", t, s);
        }
    }
    for (int k = 0; k < 60; k++) {
        m.ball_x = 10.0f * (float)k;
        zv_replay_capture_frame(&m);
    }
    return &m;
}

std::vector<uint8_t> encode_store()
{
    std::vector<uint8_t> out(ZV_HGL_MAX_FILE_BYTES);
    zv_hgl_header h;
    zv_hgl_header_from_match(live_match(), zv_hgl_clip_count(), &h);
    zv_hgl_clip clips[ZV_HGL_MAX_CLIPS];
    const zv_replay_frame* frames[ZV_HGL_MAX_CLIPS];
    for (int i = 0; i < zv_hgl_clip_count(); i++) {
        clips[i] = *zv_hgl_clip_get(i);
        frames[i] = zv_hgl_clip_frames(i);
    }
    size_t n = zv_hgl_encode(&h, clips, frames, zv_hgl_clip_count(), out.data(), out.size());
    out.resize(n);
    return out;
}

void restamp(std::vector<uint8_t>& b)
{
    test_put32(b, 8, zv_fnv1a(ZV_FNV1A_START, b.data() + 12, b.size() - 12));
}

// The scratch tree with the save folder, and no clips held before or after.
struct HglFiles : AssetTree {
    void SetUp() override
    {
        AssetTree::SetUp();
        dir("ASSTS/ZVDB");
        zv_hgl_clear();
    }

    void TearDown() override
    {
        zv_hgl_clear();
        AssetTree::TearDown();
    }

    void write_slot(int slot, const std::vector<uint8_t>& bytes)
    {
        put("ASSTS/ZVDB/HGL_" + std::to_string(slot) + ".SAV", bytes);
    }

    // A reel of this store's clips with the given sequence, at rel below the root.
    void put_reel(const std::string& rel, uint32_t sequence)
    {
        std::vector<uint8_t> reel = encode_store();
        ASSERT_FALSE(reel.empty());
        test_put32(reel, 12, sequence);
        restamp(reel);
        put(rel, reel);
    }

    // The sequence of the reel in a slot, -1 when it holds none.
    int64_t sequence_in(int slot)
    {
        zv_hgl_header h;
        if (!zv_hgl_read_header(slot, &h, nullptr, nullptr))
            return -1;
        return h.sequence;
    }

    // A table's next case: nothing left below the root but the save folder (or one below it),
    // and a store of one clip.
    void next_case(const std::string& folder = "ASSTS/ZVDB")
    {
        clear();
        dir(folder);
        zv_hgl_clear();
        capture(1);
    }

    // The store saved, with nothing said, to slot under sequence, where a reel of this match
    // with `clips` clips now stands, the slot open for the match's next save.
    void save_quietly_to(int slot, uint32_t sequence, int clips)
    {
        testing::internal::CaptureStderr();
        EXPECT_EQ(zv_hgl_save(live_match()), slot);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_STREQ(zv_hgl_save_error(), "");
        EXPECT_EQ(zv_hgl_unsaved(), 0);
        EXPECT_EQ(zv_hgl_current_slot(), slot);
        zv_hgl_header h;
        ASSERT_EQ(zv_hgl_read_header(slot, &h, nullptr, nullptr), 1);
        EXPECT_EQ(h.sequence, sequence);
        EXPECT_EQ(h.clip_count, clips);
        EXPECT_EQ(h.home_club, 41);
    }

    void capture(int clips)
    {
        zv_match* m = live_match();
        for (int i = 0; i < clips; i++)
            zv_hgl_capture_clip(m, i % 5, 20 + i, -1, 1.5f, -2.0f, 0, 0, "GOAL! 12' A. TORVIN",
                                i ? "" : "CAPTION");
    }
};

} // namespace

TEST_F(HglFiles, SaveThenLoadGivesBackEveryField)
{
    capture(3);
    int slot = zv_hgl_save(live_match());
    ASSERT_EQ(slot, 0);
    EXPECT_EQ(zv_hgl_unsaved(), 0);
    EXPECT_EQ(zv_hgl_current_slot(), 0);
    struct stat st;
    ASSERT_EQ(stat("ASSTS/ZVDB/HGL_0.SAV", &st), 0);
    EXPECT_EQ(st.st_size, 952 + 3 * 132 + (20 + 21 + 22) * 752);

    static zv_hgl_file file;
    memset(&file, 0, sizeof file);
    ASSERT_EQ(zv_hgl_load(0, &file), 1);
    EXPECT_EQ(file.loaded, 1);
    EXPECT_EQ(file.slot, 0);
    EXPECT_EQ(file.header.sequence, 1u);
    EXPECT_EQ(file.header.clip_count, 3);
    EXPECT_EQ(file.header.home_club, 41);
    EXPECT_EQ(file.header.weather, 1);
    EXPECT_EQ(file.header.home_kit[0], 121);
    EXPECT_EQ(file.header.home_kit[3], 50);
    EXPECT_STREQ(file.header.away_name, "PORT MALVEN");
    EXPECT_STREQ(file.header.motm_code, "KES");
    EXPECT_EQ(file.header.motm_rating_x10, 84);
    EXPECT_STREQ(file.header.sheets[11 + 4].name, "P1-4");
    EXPECT_EQ(file.header.sheets[6].skills[2], 7);
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(memcmp(&file.clips[i], zv_hgl_clip_get(i), sizeof(zv_hgl_clip)), 0);
        ASSERT_NE(file.frames[i], nullptr);
        EXPECT_EQ(memcmp(file.frames[i], zv_hgl_clip_frames(i),
                         (size_t)file.clips[i].frame_count * sizeof(zv_replay_frame)), 0);
    }
    // The same match saves over its own file.
    capture(1);
    EXPECT_EQ(zv_hgl_save(live_match()), 0);
    zv_hgl_header h;
    int valid = 0;
    ASSERT_EQ(zv_hgl_read_header(0, &h, nullptr, &valid), 1);
    EXPECT_EQ(valid, 1);
    EXPECT_EQ(h.clip_count, 4);
    EXPECT_EQ(h.sequence, 1u);
    zv_hgl_unload(&file);
    EXPECT_EQ(file.loaded, 0);
    EXPECT_EQ(file.frames[0], nullptr);
}

TEST_F(HglFiles, EmptyStoreOrNullMatchSavesNothing)
{
    EXPECT_EQ(zv_hgl_save(live_match()), -1);
    capture(1);
    EXPECT_EQ(zv_hgl_save(nullptr), -1);
    EXPECT_EQ(zv_hgl_unsaved(), 1);
}

TEST_F(HglFiles, EightFullSlotsGiveWayToTheOldest)
{
    capture(1);
    const uint32_t seqs[8] = {5, 9, 2, 7, 3, 8, 6, 4};
    std::vector<uint8_t> bytes = encode_store();
    ASSERT_FALSE(bytes.empty());
    for (int s = 0; s < 8; s++) {
        test_put32(bytes, 12, seqs[s]);
        restamp(bytes);
        write_slot(s, bytes);
    }
    EXPECT_EQ(zv_hgl_save(live_match()), 2);
    zv_hgl_header h;
    ASSERT_EQ(zv_hgl_read_header(2, &h, nullptr, nullptr), 1);
    EXPECT_EQ(h.sequence, 10u);

    static zv_hgl_listing list[8];
    ASSERT_EQ(zv_hgl_list_files(list, 8), 8);
    const uint32_t order[8] = {10, 9, 8, 7, 6, 5, 4, 3};
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(list[i].sequence, order[i]);
    EXPECT_EQ(list[0].slot, 2);
    EXPECT_STREQ(list[0].home_code, "KES");
    EXPECT_EQ(list[0].clips[0].frame_count, 20);
    EXPECT_EQ(zv_hgl_list_files(list, 3), 3);
    EXPECT_EQ(zv_hgl_list_files(nullptr, 8), 0);
}

TEST_F(HglFiles, DeletingTheOpenFileMakesTheNextSaveScanAgain)
{
    capture(1);
    std::vector<uint8_t> other = encode_store();
    test_put32(other, 12, 40);
    restamp(other);
    write_slot(0, other);
    ASSERT_EQ(zv_hgl_save(live_match()), 1);    // first slot without a valid file
    zv_hgl_header h;
    ASSERT_EQ(zv_hgl_read_header(1, &h, nullptr, nullptr), 1);
    EXPECT_EQ(h.sequence, 41u);
    EXPECT_EQ(zv_hgl_delete(1), 1);
    EXPECT_EQ(zv_hgl_current_slot(), -1);
    EXPECT_EQ(zv_hgl_delete(1), 0);
    EXPECT_EQ(zv_hgl_delete(8), 0);
    write_slot(2, other);
    EXPECT_EQ(zv_hgl_save(live_match()), 1);
    ASSERT_EQ(zv_hgl_read_header(1, &h, nullptr, nullptr), 1);
    EXPECT_EQ(h.sequence, 41u);
}

TEST_F(HglFiles, DeletingAListedReelLeavesASlotThatNoLongerHoldsIt)
{
    capture(1);
    std::vector<uint8_t> reel = encode_store();
    test_put32(reel, 12, 7);
    restamp(reel);
    const struct {
        const char* what;
        uint32_t listed;
        int present;
        int result;
        int kept;
    } cases[] = {
        {"the reel that was listed", 7, 1, 1, 0},
        {"a newer reel written since", 6, 1, -1, 1},
        {"an older sequence", 8, 1, -1, 1},
        {"a slot emptied since", 7, 0, -1, 0},
    };
    for (const auto& c : cases) {
        if (c.present)
            write_slot(3, reel);
        EXPECT_EQ(zv_hgl_delete_reel(3, c.listed), c.result) << c.what;
        zv_hgl_header h;
        EXPECT_EQ(zv_hgl_read_header(3, &h, nullptr, nullptr), c.kept) << c.what;
        if (c.kept) {
            EXPECT_EQ(h.sequence, 7u) << c.what;
            ASSERT_EQ(remove("ASSTS/ZVDB/HGL_3.SAV"), 0) << c.what;
        }
    }
}

TEST_F(HglFiles, DamagedFilesAreRefusedWhole)
{
    capture(2);
    const std::vector<uint8_t> good = encode_store();
    ASSERT_FALSE(good.empty());
    const size_t clip1 = 952 + 132 + 20 * 752;
    struct Case {
        const char* name;
        size_t at;            // byte offset to overwrite with value, SIZE_MAX for none
        uint32_t value;
        size_t keep;          // bytes kept (truncation), 0 for all
        int restamp;
        int header_ok;        // the listing's reader still accepts it
    } cases[] = {
        {"bad magic", 0, 0x314C4748u ^ 0x20u, 0, 1, 0},
        {"version 2", 4, 2, 0, 1, 0},
        {"checksum", 8, 0x12345678u, 0, 0, 1},
        {"13 clips", 16, 13, 0, 1, 0},
        {"0 clips", 16, 0, 0, 1, 0},
        {"weather 4", 44, 4, 0, 1, 0},
        {"0 frames", 952 + 20, 0, 0, 1, 0},
        {"77 frames", clip1 + 20, 77, 0, 1, 0},
        {"key frame past the clip", 952 + 24, 20, 0, 1, 0},
        {"frame byte altered", 952 + 132 + 100, 0xFFFFFFFFu, 0, 0, 1},
        {"truncated in the header", SIZE_MAX, 0, 900, 0, 0},
        {"truncated in a descriptor", SIZE_MAX, 0, clip1 + 60, 0, 0},
        {"truncated in the frames", SIZE_MAX, 0, good.size() - 1, 0, 1},
    };
    static zv_hgl_file file;
    memset(&file, 0, sizeof file);
    for (const Case& c : cases) {
        std::vector<uint8_t> b = good;
        if (c.at != SIZE_MAX)
            test_put32(b, c.at, c.value);
        if (c.keep)
            b.resize(c.keep);
        if (c.restamp)
            restamp(b);
        write_slot(5, b);
        testing::internal::CaptureStderr();
        EXPECT_EQ(zv_hgl_load(5, &file), 0) << c.name;
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "ASSTS\\ZVDB\\HGL_5.SAV: not loaded, not a highlight file or damaged\n")
            << c.name;
        EXPECT_EQ(file.loaded, 0) << c.name;
        zv_hgl_header h;
        zv_hgl_clip clips[ZV_HGL_MAX_CLIPS];
        int valid = 7;
        EXPECT_EQ(zv_hgl_read_header(5, &h, clips, &valid), c.header_ok) << c.name;
        EXPECT_EQ(valid, c.header_ok) << c.name;
    }
}

// A load that fails after the slot check leaves the record empty whatever it held before: no
// earlier reel stays loaded under the slot asked for. Only a slot outside 0..7 is refused
// before the record is touched.
TEST_F(HglFiles, AFailedLoadLeavesTheRecordEmpty)
{
    capture(2);
    const std::vector<uint8_t> good = encode_store();
    ASSERT_FALSE(good.empty());
    std::vector<uint8_t> bad = good;
    test_put32(bad, 16, 13);
    write_slot(6, bad);
    write_slot(3, std::vector<uint8_t>(ZV_HGL_MAX_FILE_BYTES + 1, 0));
    dir("ASSTS/ZVDB/HGL_4.SAV");
    const struct {
        const char* what;
        int slot;
        int cleared;
        int named;        // the refusal is named on standard error
    } cases[] = {
        {"a damaged file", 6, 1, 1},
        {"an empty slot", 7, 1, 0},
        {"a file larger than any highlight file", 3, 1, 1},
        {"a folder at the slot's name", 4, 1, 1},
        {"a slot past the last", 9, 0, 0},
        {"a negative slot", -1, 0, 0},
    };
    static zv_hgl_file file, empty;
    memset(&file, 0, sizeof file);
    memset(&empty, 0, sizeof empty);
    for (const auto& c : cases) {
        write_slot(5, good);
        ASSERT_EQ(zv_hgl_load(5, &file), 1) << c.what;
        ASSERT_NE(file.frames[1], nullptr) << c.what;
        testing::internal::CaptureStderr();
        EXPECT_EQ(zv_hgl_load(c.slot, &file), 0) << c.what;
        EXPECT_EQ(testing::internal::GetCapturedStderr().empty(), !c.named) << c.what;
        if (c.cleared) {
            // Nothing is left, so nothing leaks either (the sanitizer build checks).
            EXPECT_EQ(memcmp(&file, &empty, sizeof file), 0) << c.what;
        } else {
            EXPECT_EQ(file.loaded, 1) << c.what;
            EXPECT_EQ(file.slot, 5) << c.what;
            EXPECT_NE(file.frames[1], nullptr) << c.what;
        }
    }
    EXPECT_EQ(zv_hgl_load(5, nullptr), 0);
    zv_hgl_unload(&file);
}

TEST_F(HglFiles, TextFieldsEndInsideTheirFields)
{
    capture(1);
    std::vector<uint8_t> b = encode_store();
    memset(b.data() + 80, 'A', 28);          // home name without its NUL
    memset(b.data() + 952 + 44, 'B', 40);    // clip title without its NUL
    restamp(b);
    write_slot(0, b);
    static zv_hgl_file file;
    memset(&file, 0, sizeof file);
    ASSERT_EQ(zv_hgl_load(0, &file), 1);
    EXPECT_EQ(strlen(file.header.home_name), 27u);
    EXPECT_EQ(strlen(file.clips[0].title), 39u);
    zv_hgl_unload(&file);
}

TEST_F(HglFiles, AnUnreadableSlotIsNeverTakenForANewReel)
{
    capture(1);
    std::vector<uint8_t> reel = encode_store();
    // Slot 0 holds a name that cannot be read as a file; slot 1 is free.
    dir("ASSTS/ZVDB/HGL_0.SAV");
    EXPECT_EQ(zv_hgl_save(live_match()), 1);
    EXPECT_STREQ(zv_hgl_save_error(), "");

    // Every other slot holds a reel: a folder or a named pipe at slot 0's name holds none, so
    // the oldest reel gives way and the thing at the name stays as it was.
    for (int pipe : {0, 1}) {
        SCOPED_TRACE(pipe ? "a named pipe" : "a folder");
        if (pipe) {
            ASSERT_EQ(rmdir((root + "/ASSTS/ZVDB/HGL_0.SAV").c_str()), 0);
            ASSERT_EQ(mkfifo((root + "/ASSTS/ZVDB/HGL_0.SAV").c_str(), 0644), 0);
        }
        zv_hgl_clear();
        capture(1);
        for (int s = 1; s < 8; s++) {
            test_put32(reel, 12, (uint32_t)(10 + s));
            restamp(reel);
            write_slot(s, reel);
        }
        testing::internal::CaptureStderr();
        EXPECT_EQ(zv_hgl_save(live_match()), 1);
        testing::internal::GetCapturedStderr();
        EXPECT_STREQ(zv_hgl_save_error(), "");
        EXPECT_EQ(sequence_in(1), 18);
        struct stat st;
        ASSERT_EQ(lstat((root + "/ASSTS/ZVDB/HGL_0.SAV").c_str(), &st), 0);
        EXPECT_TRUE(pipe ? S_ISFIFO(st.st_mode) : S_ISDIR(st.st_mode));
    }

    // A plain file that cannot be read may hold a newer reel: nothing is written over, and the
    // save says why.
    ASSERT_EQ(unlink((root + "/ASSTS/ZVDB/HGL_0.SAV").c_str()), 0);
    write_slot(0, reel);
    write_slot(1, reel);
    zv_hgl_clear();
    capture(1);
    std::vector<uint8_t> oldest = test_file_bytes("ASSTS/ZVDB/HGL_1.SAV");
    dos_set_read_fault("ASSTS\\ZVDB\\HGL_0.SAV", EIO);
    testing::internal::CaptureStderr();
    EXPECT_EQ(zv_hgl_save(live_match()), -1);
    std::string said = testing::internal::GetCapturedStderr();
    dos_set_read_fault(nullptr, 0);
    EXPECT_STREQ(zv_hgl_save_error(), "SLOT UNREADABLE");
    EXPECT_NE(said.find("ASSTS\\ZVDB\\HGL_0.SAV: not saved, SLOT UNREADABLE ("), std::string::npos)
        << "the slot that keeps the others from giving way is named: " << said;
    EXPECT_EQ(test_file_bytes("ASSTS/ZVDB/HGL_1.SAV"), oldest);
    EXPECT_EQ(zv_hgl_unsaved(), 1);
    dos_set_read_fault("ASSTS\\ZVDB\\HGL_0.SAV", EIO);

    // A file that fails the format check is free, and taken before the oldest reel.
    put_text("ASSTS/ZVDB/HGL_5.SAV", "not a highlight file");
    EXPECT_EQ(zv_hgl_save(live_match()), 5);
    dos_set_read_fault(nullptr, 0);
    zv_hgl_header h;
    ASSERT_EQ(zv_hgl_read_header(5, &h, nullptr, nullptr), 1);
    EXPECT_EQ(h.sequence, 18u);
}

// Whatever stands at a slot's name holds the slot, a link that leads nowhere or round in a
// loop as much as a file: the reel goes to the next free slot and the thing at the name is
// left as it was.
TEST_F(HglFiles, AnythingAtASlotsNameHoldsItAndIsLeftAsItWas)
{
    static const struct {
        const char* what;
        const char* link;   // the link's target; without one, a named pipe or a folder
        int fifo;
    } cases[] = {
        {"a folder", nullptr, 0},
        {"a named pipe", nullptr, 1},
        {"a link to a file that is no reel", "WORLD.VDB", 0},
        {"a link that leads nowhere", "/nonexistent/zv/HGL_0.SAV", 0},
        {"a link in a loop", "HGL_0.SAV", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        zv_hgl_clear();
        capture(1);
        const std::string slot0 = root + "/ASSTS/ZVDB/HGL_0.SAV";
        put_text("ASSTS/ZVDB/WORLD.VDB", "world");
        if (c.link) {
            ASSERT_EQ(symlink(c.link, slot0.c_str()), 0);
        } else if (c.fifo) {
            ASSERT_EQ(mkfifo(slot0.c_str(), 0644), 0);
        } else {
            ASSERT_EQ(mkdir(slot0.c_str(), 0755), 0);
        }
        testing::internal::CaptureStderr();
        EXPECT_EQ(zv_hgl_save(live_match()), 1);
        testing::internal::GetCapturedStderr();
        EXPECT_STREQ(zv_hgl_save_error(), "");
        struct stat st;
        ASSERT_EQ(lstat(slot0.c_str(), &st), 0);
        if (c.link) {
            char target[PATH_MAX];
            ssize_t n = readlink(slot0.c_str(), target, sizeof target - 1);
            ASSERT_GT(n, 0);
            target[n] = 0;
            EXPECT_STREQ(target, c.link);
            EXPECT_EQ(unlink(slot0.c_str()), 0);
        } else {
            EXPECT_EQ(c.fifo ? S_ISFIFO(st.st_mode) : S_ISDIR(st.st_mode), 1);
            EXPECT_EQ(c.fifo ? unlink(slot0.c_str()) : rmdir(slot0.c_str()), 0);
        }
        EXPECT_EQ(test_file_bytes("ASSTS/ZVDB/WORLD.VDB"), std::vector<uint8_t>({'w', 'o', 'r', 'l', 'd'}));
        EXPECT_EQ(unlink((root + "/ASSTS/ZVDB/HGL_1.SAV").c_str()), 0);
    }
}

// A reel behind a link at a slot's name is the player's: it counts for the sequence, but when
// every slot is full the oldest reel that is no link gives way, even when the linked one is older.
TEST_F(HglFiles, AReelBehindALinkNeverGivesWay)
{
    capture(1);
    std::vector<uint8_t> reel = encode_store();
    for (int s = 0; s < 8; s++) {
        test_put32(reel, 12, (uint32_t)(10 + s));
        restamp(reel);
        if (s == 0) {
            put("ASSTS/ZVDB/KEPT.SAV", reel);
            ASSERT_EQ(symlink("KEPT.SAV", (root + "/ASSTS/ZVDB/HGL_0.SAV").c_str()), 0);
        } else {
            write_slot(s, reel);
        }
    }
    std::vector<uint8_t> kept = test_file_bytes("ASSTS/ZVDB/KEPT.SAV");
    EXPECT_EQ(zv_hgl_save(live_match()), 1);
    EXPECT_STREQ(zv_hgl_save_error(), "");
    zv_hgl_header h;
    ASSERT_EQ(zv_hgl_read_header(1, &h, nullptr, nullptr), 1);
    EXPECT_EQ(h.sequence, 18u);
    EXPECT_EQ(test_file_bytes("ASSTS/ZVDB/KEPT.SAV"), kept);
    struct stat st;
    ASSERT_EQ(lstat((root + "/ASSTS/ZVDB/HGL_0.SAV").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

// A link at a slot's name, wherever it leads or if nowhere, holds no reel a save could lose:
// with every other slot full the oldest of them gives way, and the link and what it leads to
// are left as they were. A real file that cannot be read may hold any reel, and still keeps
// every slot from being replaced.
TEST_F(HglFiles, ALinkAtASlotsNameNeverKeepsTheOldestFromGivingWay)
{
    static const struct {
        const char* what;
        const char* link;   // the link's target below the root (absolute from '/'); none: a file
        int reel;           // KEPT.SAV holds a reel of sequence 40
        int read_fault;     // reading HGL_0.SAV fails as on a failing disk
        int slot;           // where the save goes, -1 nowhere
        uint32_t sequence;  // the sequence it writes
    } cases[] = {
        {"a link that leads nowhere", "/nonexistent/zv/HGL_0.SAV", 0, 0, 1, 18},
        {"a link to a device", "/dev/null", 0, 0, 1, 18},
        {"a link to a folder", "ASSTS/ZVDB/KEPT", 0, 0, 1, 18},
        {"a link in a loop", "ASSTS/ZVDB/HGL_0.SAV", 0, 0, 1, 18},
        {"a link to a reel that cannot be read", "ASSTS/ZVDB/KEPT.SAV", 1, 1, 1, 18},
        {"a link to a newer reel", "ASSTS/ZVDB/KEPT.SAV", 1, 0, 1, 41},
        {"a real file that cannot be read", nullptr, 1, 1, -1, 0},
    };
    const std::string slot0 = root + "/ASSTS/ZVDB/HGL_0.SAV";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        next_case("ASSTS/ZVDB/KEPT");
        for (int s = 1; s < 8; s++)
            put_reel("ASSTS/ZVDB/HGL_" + std::to_string(s) + ".SAV", (uint32_t)(10 + s));
        if (c.reel)
            put_reel(c.link ? "ASSTS/ZVDB/KEPT.SAV" : "ASSTS/ZVDB/HGL_0.SAV", 40);
        if (c.link)
            put_link("ASSTS/ZVDB/HGL_0.SAV", c.link);
        if (c.read_fault)
            dos_set_read_fault("ASSTS\\ZVDB\\HGL_0.SAV", EIO);
        const std::vector<uint8_t> kept = test_file_bytes("ASSTS/ZVDB/KEPT.SAV");
        const std::vector<uint8_t> oldest = test_file_bytes("ASSTS/ZVDB/HGL_1.SAV");
        testing::internal::CaptureStderr();
        int slot = zv_hgl_save(live_match());
        testing::internal::GetCapturedStderr();
        dos_set_read_fault(nullptr, 0);
        EXPECT_EQ(slot, c.slot);
        if (c.slot < 0) {
            EXPECT_STREQ(zv_hgl_save_error(), "SLOT UNREADABLE");
            EXPECT_EQ(test_file_bytes("ASSTS/ZVDB/HGL_1.SAV"), oldest);
            EXPECT_EQ(sequence_in(0), 40);
            continue;
        }
        EXPECT_STREQ(zv_hgl_save_error(), "");
        EXPECT_EQ(sequence_in(c.slot), (int64_t)c.sequence);
        EXPECT_EQ(test_file_bytes("ASSTS/ZVDB/KEPT.SAV"), kept);
        char target[PATH_MAX];
        ssize_t n = readlink(slot0.c_str(), target, sizeof target - 1);
        ASSERT_GT(n, 0);
        target[n] = 0;
        EXPECT_EQ(std::string(target), c.link[0] == '/' ? c.link : root + "/" + c.link);
    }
}

// Nine matches in a row beside a slot whose name is a link that leads nowhere: seven fill the
// other slots, then each replaces the oldest reel.
TEST_F(HglFiles, MatchAfterMatchBesideALinkThatLeadsNowhereKeepsSaving)
{
    put_link("ASSTS/ZVDB/HGL_0.SAV", "/nonexistent/zv/HGL_0.SAV");
    const int slots[9] = {1, 2, 3, 4, 5, 6, 7, 1, 2};
    for (int k = 0; k < 9; k++) {
        SCOPED_TRACE(k);
        zv_hgl_clear();
        capture(1);
        EXPECT_EQ(zv_hgl_save(live_match()), slots[k]);
        EXPECT_STREQ(zv_hgl_save_error(), "");
        EXPECT_EQ(sequence_in(slots[k]), k + 1);
    }
}

// With every slot's name a link nothing can be written, and the save says why.
TEST_F(HglFiles, EightLinksLeaveNoSlotToWrite)
{
    capture(1);
    put_reel("ASSTS/ZVDB/KEPT.SAV", 3);
    for (int s = 0; s < 8; s++)
        put_link("ASSTS/ZVDB/HGL_" + std::to_string(s) + ".SAV",
                 s % 2 ? "ASSTS/ZVDB/KEPT.SAV" : "/nonexistent/zv/HGL.SAV");
    const std::vector<uint8_t> kept = test_file_bytes("ASSTS/ZVDB/KEPT.SAV");
    EXPECT_EQ(zv_hgl_save(live_match()), -1);
    EXPECT_STREQ(zv_hgl_save_error(), "NO SLOT FREE");
    EXPECT_EQ(zv_hgl_unsaved(), 1);
    EXPECT_EQ(test_file_bytes("ASSTS/ZVDB/KEPT.SAV"), kept);
    for (int s = 0; s < 8; s++) {
        struct stat st;
        ASSERT_EQ(lstat((root + "/ASSTS/ZVDB/HGL_" + std::to_string(s) + ".SAV").c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << s;
    }
}

// Eight full slots give way to the lowest sequence, the first of equals, up to the top of the
// sequence's range; a reel numbered after the top keeps the top.
TEST_F(HglFiles, TheLowestSequenceGivesWayUpToTheTop)
{
    const uint32_t top = 0xFFFFFFFFu;
    static const struct {
        const char* what;
        uint32_t sequences[8];
        int linked;         // a slot whose name is a link to its reel, -1 none
        int slot;
        uint32_t sequence;
    } cases[] = {
        {"every reel at the top", {top, top, top, top, top, top, top, top}, -1, 0, top},
        {"every reel at the top, slot 0 a link", {top, top, top, top, top, top, top, top}, 0, 1, top},
        {"the first of equals", {top, 6, 9, 6, top, 7, 8, 9}, -1, 1, top},
        {"the first of equals below the top", {12, 6, 9, 6, 11, 7, 8, 9}, -1, 1, 13},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        next_case();
        for (int s = 0; s < 8; s++) {
            std::string name = "ASSTS/ZVDB/HGL_" + std::to_string(s) + ".SAV";
            if (s == c.linked) {
                put_reel("ASSTS/ZVDB/KEPT.SAV", c.sequences[s]);
                put_link(name, "ASSTS/ZVDB/KEPT.SAV");
            } else {
                put_reel(name, c.sequences[s]);
            }
        }
        EXPECT_EQ(zv_hgl_save(live_match()), c.slot);
        EXPECT_STREQ(zv_hgl_save_error(), "");
        EXPECT_EQ(sequence_in(c.slot), (int64_t)c.sequence);
    }
}

// A match whose reel takes the top sequence keeps it: every later save of that match rewrites
// the same slot, never a copy over the free slots or another reel.
TEST_F(HglFiles, AReelAtTheTopSequenceIsStillRewrittenInItsOwnSlot)
{
    capture(1);
    put_reel("ASSTS/ZVDB/HGL_0.SAV", 0xFFFFFFFFu);
    EXPECT_EQ(zv_hgl_save(live_match()), 1);
    capture(1);
    EXPECT_EQ(zv_hgl_save(live_match()), 1);
    capture(1);
    EXPECT_EQ(zv_hgl_save(live_match()), 1);
    EXPECT_EQ(sequence_in(1), (int64_t)0xFFFFFFFFu);
    for (int s = 2; s < 8; s++)
        EXPECT_EQ(sequence_in(s), -1) << s;
}

// A folder that can be entered but not listed still shows what stands at a slot's name: the
// name that cannot be read as a file is passed over for the free slot beside it, as when the
// folder lists. A listing that fails for a disk error tells nothing of the names not found as
// written, so no slot is free and no reel gives way: nothing is written and the save says so.
TEST_F(HglFiles, ASlotNameIsSeenTakenInAFolderThatCannotBeListed)
{
    capture(1);
    dir("ASSTS/ZVDB/HGL_0.SAV");
    put_reel("ASSTS/ZVDB/HGL_2.SAV", 5);
    for (int err : {EACCES, EIO}) {
        SCOPED_TRACE(err == EIO ? "a disk error" : "no read permission");
        int slot;
        testing::internal::CaptureStderr();
        {
            failing_opendir broken(err);
            slot = zv_hgl_save(live_match());
        }
        std::string said = testing::internal::GetCapturedStderr();
        if (err == EACCES) {
            EXPECT_EQ(slot, 1);
            EXPECT_STREQ(zv_hgl_save_error(), "");
            EXPECT_EQ(sequence_in(1), 6);
            zv_hgl_clear();
            capture(1);
            ASSERT_EQ(unlink((root + "/ASSTS/ZVDB/HGL_1.SAV").c_str()), 0);
            continue;
        }
        EXPECT_EQ(slot, -1);
        EXPECT_STREQ(zv_hgl_save_error(), "FOLDER UNREADABLE");
        EXPECT_NE(said.find("ASSTS\\ZVDB\\HGL_1.SAV: not saved, FOLDER UNREADABLE (" + root +
                            "/ASSTS/ZVDB cannot be read (Input/output error))\n"),
                  std::string::npos)
            << said;
        EXPECT_EQ(sequence_in(2), 5);
        for (int s : {1, 3, 4, 5, 6, 7}) {
            struct stat st;
            EXPECT_NE(lstat((root + "/ASSTS/ZVDB/HGL_" + std::to_string(s) + ".SAV").c_str(), &st), 0) << s;
        }
    }
}

// What a save would refuse at a slot's name (here a file without its owner's write bit) is
// never taken and never in the way: the reel goes to a free slot, else the oldest reel a save
// may replace gives way, and a reel in the refused file still counts when numbering the next.
// Only a plain file that cannot be read and could be replaced keeps every reel in its place.
// A plain file that is no reel and may be replaced is a free slot.
TEST_F(HglFiles, ASlotTheSaveWouldRefuseIsNeverTakenAndNeverInTheWay)
{
    static const struct {
        const char* what;
        int64_t slot0;        // sequence of the reel in HGL_0.SAV, -1 a file that is no reel
        int read_only;        // HGL_0.SAV without its owner's write bit
        int read_fault;       // reading HGL_0.SAV fails as on a failing disk
        uint32_t others[7];   // sequences of HGL_1..7, 0 none
        int slot;             // where the save goes, -1 nowhere
        uint32_t sequence;    // the sequence it writes
        const char* reason;
    } cases[] = {
        {"a read-only file that is no reel", -1, 1, 0, {0, 0, 0, 0, 0, 0, 0}, 1, 1, ""},
        {"a writable file that is no reel", -1, 0, 0, {0, 0, 0, 0, 0, 0, 0}, 0, 1, ""},
        {"the oldest reel read-only", 10, 1, 0, {11, 12, 13, 14, 15, 16, 17}, 1, 18, ""},
        {"the first of equals read-only", 10, 1, 0, {12, 10, 13, 14, 10, 16, 17}, 2, 18, ""},
        {"the newest reel read-only", 40, 1, 0, {11, 12, 13, 14, 15, 16, 17}, 1, 41, ""},
        {"a read-only file that cannot be read", 10, 1, 1, {11, 12, 13, 14, 15, 16, 17}, 1, 18, ""},
        {"a writable file that cannot be read", 10, 0, 1, {11, 12, 13, 14, 15, 16, 17}, -1, 0,
         "SLOT UNREADABLE"},
    };
    const std::string slot0 = root + "/ASSTS/ZVDB/HGL_0.SAV";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        next_case();
        if (c.slot0 < 0) {
            put_text("ASSTS/ZVDB/HGL_0.SAV", "not a highlight file");
        } else {
            put_reel("ASSTS/ZVDB/HGL_0.SAV", (uint32_t)c.slot0);
        }
        if (c.read_only) {
            ASSERT_EQ(chmod(slot0.c_str(), 0444), 0);
        }
        for (int s = 1; s < 8; s++)
            if (c.others[s - 1])
                put_reel("ASSTS/ZVDB/HGL_" + std::to_string(s) + ".SAV", c.others[s - 1]);
        const std::vector<uint8_t> kept = test_file_bytes("ASSTS/ZVDB/HGL_0.SAV");
        if (c.read_fault)
            dos_set_read_fault("ASSTS\\ZVDB\\HGL_0.SAV", EIO);
        testing::internal::CaptureStderr();
        int slot = zv_hgl_save(live_match());
        testing::internal::GetCapturedStderr();
        dos_set_read_fault(nullptr, 0);
        EXPECT_EQ(slot, c.slot);
        EXPECT_STREQ(zv_hgl_save_error(), c.reason);
        if (c.slot >= 0) {
            EXPECT_EQ(sequence_in(c.slot), (int64_t)c.sequence);
        }
        if (c.slot != 0) {
            EXPECT_EQ(test_file_bytes("ASSTS/ZVDB/HGL_0.SAV"), kept);
        }
        struct stat st;
        ASSERT_EQ(stat(slot0.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, c.read_only ? 0444u : 0644u);
        ASSERT_EQ(chmod(slot0.c_str(), 0644), 0);
    }
}

// As an ordinary user: in a slot folder of his own that he may list but not enter, no slot can
// be looked at, so none is taken for free and the save says why, naming the first slot; a reel
// in a file he may not write (the superuser's) is never replaced, and the next oldest gives way.
TEST_F(HglFiles, AnOrdinaryUserNeverTakesASlotHeCannotLookAtOrMayNotWrite)
{
    capture(1);
    for (int s = 0; s < 8; s++)
        put_reel("ASSTS/ZVDB/HGL_" + std::to_string(s) + ".SAV", (uint32_t)(10 + s));
    const std::string zvdb = root + "/ASSTS/ZVDB";
    ASSERT_EQ(chmod(root.c_str(), 0755), 0);
    int as_root = geteuid() == 0;
    if (as_root) {
        ASSERT_EQ(chown(zvdb.c_str(), TEST_NOBODY, TEST_NOBODY), 0);
        for (int s = 1; s < 8; s++)
            ASSERT_EQ(chown((zvdb + "/HGL_" + std::to_string(s) + ".SAV").c_str(), TEST_NOBODY,
                            TEST_NOBODY),
                      0);
    }
    const std::vector<uint8_t> oldest = test_file_bytes("ASSTS/ZVDB/HGL_0.SAV");
    ASSERT_EQ(chmod(zvdb.c_str(), 0600), 0);
    int code = test_as_nobody([&] {
        testing::internal::CaptureStderr();
        int slot = zv_hgl_save(live_match());
        std::string said = testing::internal::GetCapturedStderr();
        if (slot != -1 || strcmp(zv_hgl_save_error(), "FOLDER UNREADABLE") != 0)
            return 1;
        return said.find("ASSTS\\ZVDB\\HGL_0.SAV: not saved, FOLDER UNREADABLE (" + zvdb +
                         " cannot be entered or read)\n") != std::string::npos
                   ? 0
                   : 2;
    });
    ASSERT_EQ(chmod(zvdb.c_str(), 0755), 0);
    EXPECT_EQ(code, 0) << "1: saved or another reason, 2: the slot not named, 3: no ordinary user";
    if (!as_root)
        return;
    code = test_as_nobody([&] {
        testing::internal::CaptureStderr();
        int slot = zv_hgl_save(live_match());
        testing::internal::GetCapturedStderr();
        if (slot != 1)
            return 1;
        zv_hgl_header h;
        return zv_hgl_read_header(1, &h, nullptr, nullptr) && h.sequence == 18 ? 0 : 2;
    });
    EXPECT_EQ(code, 0) << "1: another slot, 2: another reel written, 3: no ordinary user";
    EXPECT_EQ(test_file_bytes("ASSTS/ZVDB/HGL_0.SAV"), oldest);
}

// A later save of a match rewrites its slot only while the slot holds the bytes the match last
// wrote there and the save may replace them, or nothing while no reel has its sequence or a
// higher one. Whatever else stands there by then is left as it was, and the clips go where a
// new match's would, under a new sequence: the file made read-only (seven slots free), another
// copy's reel of the same sequence laid there after the player deleted this one in that copy's
// archive, or renamed over it, a reel written in place by another program, a link, and the slot
// folder made a link to another game's saves.
TEST_F(HglFiles, ALaterSaveRewritesTheMatchsSlotOnlyWhileItHoldsTheFileItWrote)
{
    enum { KEPT, REMOVED, READ_ONLY, LAID, RENAMED_OVER, WRITTEN, LINKED, ELSEWHERE, ELSEWHERE_EMPTY };
    static const struct {
        const char* what;
        int change;
        int slot;             // where the second save goes
        uint32_t sequence;    // under which sequence
        const char* kept;     // what stands at the match's slot, left alone, below the root
    } cases[] = {
        {"the match's own file", KEPT, 0, 1, nullptr},
        {"nothing, the file removed", REMOVED, 0, 1, nullptr},
        {"the file made read-only", READ_ONLY, 1, 2, "ASSTS/ZVDB/HGL_0.SAV"},
        {"another copy's reel laid after this one was deleted", LAID, 1, 2, "ASSTS/ZVDB/HGL_0.SAV"},
        {"another copy's reel renamed over it", RENAMED_OVER, 1, 2, "ASSTS/ZVDB/HGL_0.SAV"},
        {"the reel written in place by another program", WRITTEN, 1, 2, "ASSTS/ZVDB/HGL_0.SAV"},
        {"a link to the reel moved aside", LINKED, 1, 2, "ASSTS/ZVDB/KEPT.SAV"},
        {"the folder a link to another game's saves", ELSEWHERE, 1, 6, "OTHER/ZVDB/HGL_0.SAV"},
        {"the folder a link to another game's empty folder", ELSEWHERE_EMPTY, 0, 1, nullptr},
    };
    const std::string zvdb = root + "/ASSTS/ZVDB";
    const std::string slot0 = zvdb + "/HGL_0.SAV";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        next_case();
        ASSERT_EQ(zv_hgl_save(live_match()), 0);
        ASSERT_EQ(sequence_in(0), 1);
        // Another copy's reel: sequence 1 as well, of another match.
        std::vector<uint8_t> theirs = encode_store();
        test_put32(theirs, 12, 1);
        test_put32(theirs, 20, 99);
        restamp(theirs);
        switch (c.change) {
        case REMOVED:
            ASSERT_EQ(unlink(slot0.c_str()), 0);
            break;
        case READ_ONLY:
            ASSERT_EQ(chmod(slot0.c_str(), 0444), 0);
            break;
        case LAID:
            ASSERT_EQ(unlink(slot0.c_str()), 0);
            write_slot(0, theirs);
            break;
        case RENAMED_OVER:
            put("ASSTS/ZVDB/THEIRS.TMP", theirs);
            ASSERT_EQ(rename((zvdb + "/THEIRS.TMP").c_str(), slot0.c_str()), 0);
            break;
        case WRITTEN: {
            FILE* f = fopen(slot0.c_str(), "r+b");
            ASSERT_NE(f, nullptr);
            ASSERT_EQ(fwrite(theirs.data(), 1, theirs.size(), f), theirs.size());
            ASSERT_EQ(fclose(f), 0);
            break;
        }
        case LINKED:
            ASSERT_EQ(rename(slot0.c_str(), (zvdb + "/KEPT.SAV").c_str()), 0);
            put_link("ASSTS/ZVDB/HGL_0.SAV", "ASSTS/ZVDB/KEPT.SAV");
            break;
        case ELSEWHERE:
        case ELSEWHERE_EMPTY:
            dir("OTHER/ZVDB");
            if (c.change == ELSEWHERE)
                put_reel("OTHER/ZVDB/HGL_0.SAV", 5);
            ASSERT_EQ(rename(zvdb.c_str(), (zvdb + ".OLD").c_str()), 0);
            put_link("ASSTS/ZVDB", "OTHER/ZVDB");
            break;
        }
        test_kept_file kept;
        if (c.kept)
            kept = test_keep(root + "/" + c.kept);
        test_kept_file first;
        if (c.change >= ELSEWHERE)
            first = test_keep(zvdb + ".OLD/HGL_0.SAV");
        capture(1);
        ASSERT_NO_FATAL_FAILURE(save_quietly_to(c.slot, c.sequence, 2));
        if (c.kept) {
            EXPECT_TRUE(test_left_alone(kept));
        }
        if (c.change >= ELSEWHERE) {
            EXPECT_TRUE(test_left_alone(first)) << "the folder it left holds the first save";
        }
        // The next save of the match keeps to where this one went.
        capture(1);
        ASSERT_NO_FATAL_FAILURE(save_quietly_to(c.slot, c.sequence, 3));
        if (c.kept) {
            EXPECT_TRUE(test_left_alone(kept));
        }
        if (c.change == READ_ONLY) {
            ASSERT_EQ(chmod(slot0.c_str(), 0644), 0);
        }
    }
}

// Another copy's reel, laid through the save's test hook just before the save puts its file at
// the slot's name.
static std::vector<uint8_t> their_reel;
static std::string their_slot;
static test_kept_file theirs_laid;

// bytes written beside the host path `at` and renamed over it, as another program saves; what
// stands there then in *laid.
static void lay_at(const std::string& at, const std::vector<uint8_t>& bytes, test_kept_file* laid)
{
    const std::string aside = at + ".THEIRS";
    FILE* f = fopen(aside.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
    ASSERT_EQ(fclose(f), 0);
    ASSERT_EQ(rename(aside.c_str(), at.c_str()), 0);
    *laid = test_keep(at);
}

static void lay_their_reel(const char*)
{
    dos_set_save_hook(nullptr);
    lay_at(their_slot, their_reel, &theirs_laid);
}

// A match's reel is known by its bytes, and no save replaces what it did not look at. With
// eight full slots, the match's first save over the oldest: touched, given its own mode again,
// given a second name by a backup, or an identical copy put back, its slot is still rewritten
// under its sequence and every other reel is left as it was. The slot folder turned to one
// without the match's slot but with reels numbered above it: the clips go to a slot under a new
// number, so that the next match's first save takes the oldest of the others, not this one.
// Another copy's reel laid at the name just before the rename, at a free slot's or at the
// match's own: that reel stays, and this match's goes to the next slot. The oldest of eight
// reels marked append-only: the next oldest gives way. A file larger than any reel holds none
// and is replaced, but not once another copy's reel has been laid in its place.
TEST_F(HglFiles, AReelIsKnownByItsBytesAndNoSaveReplacesWhatItDidNotLookAt)
{
    enum { TOUCHED, SAME_MODE, LINKED_HARD, COPY_BACK, FOLDER_TURNED, LAID_AT_A_FREE_SLOT,
           LAID_AT_ITS_OWN, APPEND_ONLY, LARGER_THAN_ANY_REEL, LAID_OVER_A_LARGER_FILE };
    static const struct {
        const char* what;
        int change;
        int full;             // slots 0..7 hold other matches' reels 10..17 first
        int first;            // where the first save goes
        int slot;             // where the save after the change goes
        uint32_t sequence;    // under which sequence
    } cases[] = {
        {"touched", TOUCHED, 1, 0, 0, 18},
        {"given the mode it has", SAME_MODE, 1, 0, 0, 18},
        {"given a second name by a backup", LINKED_HARD, 1, 0, 0, 18},
        {"an identical copy put back", COPY_BACK, 1, 0, 0, 18},
        {"the folder turned to one with higher reels and no reel in the slot", FOLDER_TURNED, 0,
         0, 0, 9},
        {"another copy's reel laid at a free slot just before the rename", LAID_AT_A_FREE_SLOT, 0,
         -1, 1, 2},
        {"another copy's reel laid at the match's own slot just before the rename",
         LAID_AT_ITS_OWN, 0, 0, 1, 2},
        {"the oldest reel marked append-only", APPEND_ONLY, 1, -1, 1, 18},
        {"a file larger than any reel in the first slot", LARGER_THAN_ANY_REEL, 0, -1, 0, 1},
        {"another copy's reel laid over a file larger than any reel just before the rename",
         LAID_OVER_A_LARGER_FILE, 0, -1, 1, 2},
    };
    const std::string zvdb = root + "/ASSTS/ZVDB";
    const std::string slot0 = zvdb + "/HGL_0.SAV";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        next_case();
        if (c.change == FOLDER_TURNED) {
            ASSERT_EQ(rmdir(zvdb.c_str()), 0);
            dir("A/ZVDB");
            dir("B/ZVDB");
            put_link("ASSTS/ZVDB", "A/ZVDB");
        }
        for (int s = 0; c.full && s < 8; s++)
            put_reel("ASSTS/ZVDB/HGL_" + std::to_string(s) + ".SAV", (uint32_t)(10 + s));
        their_reel = encode_store();
        test_put32(their_reel, 12, 1);
        test_put32(their_reel, 20, 99);
        restamp(their_reel);
        their_slot = slot0;
        theirs_laid = test_kept_file{};
        test_file_mark mark;
        if (c.change == APPEND_ONLY) {
            std::string refused = mark.set(slot0, FS_APPEND_FL);
            if (!refused.empty())
                GTEST_SKIP() << refused;
        }
        if (c.change == LAID_AT_A_FREE_SLOT || c.change == LAID_OVER_A_LARGER_FILE)
            dos_set_save_hook(lay_their_reel);
        if (c.change == LARGER_THAN_ANY_REEL || c.change == LAID_OVER_A_LARGER_FILE)
            write_slot(0, std::vector<uint8_t>(ZV_HGL_MAX_FILE_BYTES + 1, 7));
        if (c.first >= 0) {
            ASSERT_EQ(zv_hgl_save(live_match()), c.first);
            test_kept_file first = test_keep(slot0);
            switch (c.change) {
            case TOUCHED:
                ASSERT_EQ(utimensat(AT_FDCWD, slot0.c_str(), nullptr, 0), 0);
                break;
            case SAME_MODE:
                ASSERT_EQ(chmod(slot0.c_str(), 0644), 0);
                break;
            case LINKED_HARD:
                ASSERT_EQ(link(slot0.c_str(), (root + "/BACKUP.SAV").c_str()), 0);
                break;
            case COPY_BACK:
                put("ASSTS/ZVDB/COPY.TMP", first.bytes);
                ASSERT_EQ(rename((zvdb + "/COPY.TMP").c_str(), slot0.c_str()), 0);
                break;
            case FOLDER_TURNED:
                for (int s = 1; s < 8; s++)
                    put_reel("B/ZVDB/HGL_" + std::to_string(s) + ".SAV", (uint32_t)(1 + s));
                ASSERT_EQ(unlink(zvdb.c_str()), 0);
                put_link("ASSTS/ZVDB", "B/ZVDB");
                break;
            case LAID_AT_ITS_OWN:
                dos_set_save_hook(lay_their_reel);
                break;
            }
            capture(1);
        }
        // Every reel but the match's own as it is before the save.
        std::vector<test_kept_file> others;
        for (int s = 0; s < 8; s++) {
            const std::string slot = zvdb + "/HGL_" + std::to_string(s) + ".SAV";
            int laid_over = s == 0 && c.change == LAID_OVER_A_LARGER_FILE;   // checked below
            if (s != c.first && s != c.slot && !laid_over && access(slot.c_str(), F_OK) == 0)
                others.push_back(test_keep(slot));
        }
        if (c.change == LINKED_HARD)
            others.push_back(test_keep(root + "/BACKUP.SAV"));
        save_quietly_to(c.slot, c.sequence, c.first >= 0 ? 2 : 1);
        dos_set_save_hook(nullptr);
        for (const auto& k : others)
            EXPECT_TRUE(test_left_alone(k));
        if (c.change == LAID_AT_A_FREE_SLOT || c.change == LAID_AT_ITS_OWN ||
            c.change == LAID_OVER_A_LARGER_FILE) {
            ASSERT_EQ(theirs_laid.path, slot0) << "the hook was not called";
            EXPECT_TRUE(test_left_alone(theirs_laid));
        }
        if (c.change == FOLDER_TURNED) {
            // The next match's first save takes the oldest reel, 2 in slot 1, and not this one.
            const test_kept_file ours = test_keep(slot0);
            zv_hgl_clear();
            capture(1);
            EXPECT_EQ(zv_hgl_save(live_match()), 1);
            EXPECT_TRUE(test_left_alone(ours));
        }
    }
}

// Another program and another copy of the game at the match's slot folder, reached through the
// save's seams: files laid at the slot just before the exchange (X) and just before the save
// reads what came out (Y), an undo the system refuses, and a second process that starts its
// save while the first is held inside its own.
static std::string turn_slot;
static std::vector<uint8_t> turn_x, turn_y;
static test_kept_file turn_x_laid, turn_y_laid;
static int turn_undo_error;
static int turn_go = -1;            // the second process starts its save when this is written
static pid_t turn_second = -1;
static int turn_hold_ms;            // how long the first holds the folder at most
static int turn_ended_while_held;
static long long turn_second_ms;    // from the go to the second process's end; -1 still running
static int turn_second_status;

static long long turn_ms_since(const timespec& start)
{
    timespec now;
    if (clock_gettime(CLOCK_MONOTONIC, &now) != 0)
        return -1;
    return (long long)(now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
}

// Waits for the second process up to ms; 1 when it has ended (its status kept).
static int turn_wait_second(const timespec& start, long long ms)
{
    for (;;) {
        pid_t got = waitpid(turn_second, &turn_second_status, WNOHANG);
        if (got == turn_second) {
            turn_second_ms = turn_ms_since(start);
            return 1;
        }
        EXPECT_EQ(got, 0) << strerror(errno);
        if (got != 0 || turn_ms_since(start) >= ms)
            return 0;
        const timespec step = {0, 5000000};
        nanosleep(&step, nullptr);
    }
}

static void turn_lay_x(const char*)
{
    dos_set_save_hook(nullptr);
    lay_at(turn_slot, turn_x, &turn_x_laid);
}

static int turn_lay_y(const char*)
{
    dos_set_exchange_hook(nullptr);
    if (!turn_y.empty())
        lay_at(turn_slot, turn_y, &turn_y_laid);
    return turn_undo_error;
}

// The first process, inside its save: tells the second to start, and holds the folder until
// the second ends or turn_hold_ms pass.
static void turn_hold(const char*)
{
    dos_set_save_hook(nullptr);
    timespec start;
    ASSERT_EQ(clock_gettime(CLOCK_MONOTONIC, &start), 0);
    ASSERT_EQ(write(turn_go, "g", 1), 1);
    turn_ended_while_held = turn_wait_second(start, turn_hold_ms);
}

// The second process: another copy of the game saving another match (home club 99) into the
// folder once told. Its exit code: 1 + the slot saved, 50 for a save that failed with FOLDER
// BUSY, said on standard error (to `said`) and in the console, 60 for any other result.
static int turn_second_copy(int go, const std::string& said)
{
    char c;
    ssize_t n;
    while ((n = read(go, &c, 1)) < 0 && errno == EINTR) {
    }
    if (n != 1 || !freopen(said.c_str(), "w", stderr))
        return 70;
    zv_hgl_clear();
    zv_match* m = live_match();
    m->teams[0].club = 99;
    zv_hgl_capture_clip(m, 0, 30, -1, 1.5f, -2.0f, 0, 0, "GOAL! 30' B. QUILL", "");
    int slot = zv_hgl_save(m);
    if (fflush(stderr) != 0)
        return 71;
    if (slot >= 0)
        return 1 + slot;
    return strcmp(zv_hgl_save_error(), "FOLDER BUSY") == 0 &&
                   logged("HIGHLIGHTS: not saved (FOLDER BUSY) ASSTS\\ZVDB")
               ? 50
               : 60;
}

// Copies of the game take turns at the slot folder, and a save's undo takes away only its own
// file. (a) Another program lays X at the match's slot just before the exchange and Y just
// before the save reads what came out: X is back at the slot, Y kept beside it under a name
// that is no slot's, and the match's clips go to the next slot. (b) The undo refused by the
// system: the match's file stands at its slot, so the save reports that slot and the match
// has that one reel, and X is kept beside it. What is kept stays when every file of the folder
// is two minutes old and the slot's name is saved again, which sweeps a stale temporary away.
// (c) A second process whose save starts while the first is held inside its own: it saves
// only after the first ends; held past the bound, it ends within it plus a margin with FOLDER
// BUSY, named on standard error and in the console. Nothing is lost either way.
TEST_F(HglFiles, CopiesTakeTurnsAtTheFolderAndAnUndoTakesAwayOnlyTheSavesOwnFile)
{
    enum { X_THEN_Y, UNDO_REFUSED, HELD, HELD_PAST_THE_BOUND };
    static const struct {
        const char* what;
        int kind;
        int slot;             // where the match's save goes
        uint32_t sequence;
        int second;           // the second process's exit code
    } cases[] = {
        {"X laid before the exchange, Y before the save reads what came out", X_THEN_Y, 1, 2, 0},
        {"X laid before the exchange, the undo refused", UNDO_REFUSED, 0, 1, 0},
        {"a second process saving while the first is held inside its save", HELD, 0, 1, 1 + 1},
        {"a second process held out past the bound", HELD_PAST_THE_BOUND, 0, 1, 50},
    };
    const std::string zvdb = root + "/ASSTS/ZVDB";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        next_case();
        char real[PATH_MAX];
        ASSERT_NE(realpath(zvdb.c_str(), real), nullptr);
        turn_slot = zvdb + "/HGL_0.SAV";
        turn_x_laid = turn_y_laid = test_kept_file{};
        turn_x = encode_store();
        test_put32(turn_x, 12, 1);
        test_put32(turn_x, 20, 99);
        restamp(turn_x);
        turn_y = c.kind == X_THEN_Y ? std::vector<uint8_t>(300, 'Y') : std::vector<uint8_t>();
        turn_undo_error = c.kind == UNDO_REFUSED ? EIO : 0;
        const std::string said = root + "/second_said.txt";
        std::string words;
        int slot;
        // The save's slot holds the match's reel, its one reel in the folder.
        auto expect_the_matchs_reel = [&](int slot) {
            EXPECT_EQ(slot, c.slot) << words;
            EXPECT_EQ(sequence_in(c.slot), (int64_t)c.sequence);
            int reels = 0;
            for (int s = 0; s < ZV_HGL_SLOTS; s++) {
                zv_hgl_header h;
                reels += zv_hgl_read_header(s, &h, nullptr, nullptr) && h.home_club == 41;
            }
            EXPECT_EQ(reels, 1);
        };
        if (c.kind == X_THEN_Y || c.kind == UNDO_REFUSED) {
            // A later save of the match, over its own reel.
            ASSERT_EQ(zv_hgl_save(live_match()), 0);
            capture(1);
            dos_set_save_hook(turn_lay_x);
            dos_set_exchange_hook(turn_lay_y);
            testing::internal::CaptureStderr();
            slot = zv_hgl_save(live_match());
            words = testing::internal::GetCapturedStderr();
            dos_set_save_hook(nullptr);
            dos_set_exchange_hook(nullptr);
            ASSERT_EQ(turn_x_laid.path, turn_slot) << "the save hook was not called";
            const test_kept_file& aside = c.kind == X_THEN_Y ? turn_y_laid : turn_x_laid;
            ASSERT_EQ(aside.path, turn_slot) << "the exchange hook was not called";
            if (c.kind == X_THEN_Y) {
                EXPECT_TRUE(test_left_alone(turn_x_laid)) << "X is not back at the slot";
            }
            expect_the_matchs_reel(slot);
            std::vector<std::string> kept = test_names_from(zvdb, "HGL_0.SAV.kept");
            EXPECT_EQ(kept.size(), 1u) << words;
            if (kept.size() != 1)
                continue;
            const std::string kept_path = zvdb + "/" + kept[0];
            test_kept_file now = test_keep(kept_path);
            EXPECT_EQ(now.inode, aside.inode);
            EXPECT_EQ(now.bytes, aside.bytes);
            EXPECT_EQ(words, std::string("ASSTS\\ZVDB\\HGL_0.SAV: ") +
                                 (c.kind == X_THEN_Y
                                      ? "another file was put there while it was saved"
                                      : "saved, but what stood there could not be put back "
                                        "(Input/output error)") +
                                 ", it is kept as " + real + "/" + kept[0] + "\n");
            // Two minutes on, the slot's name saved again: a stale temporary goes, what is
            // kept stays.
            put("ASSTS/ZVDB/HGL_0.SAV.tmpSTALE1", std::vector<uint8_t>(10, 'T'));
            ASSERT_NO_FATAL_FAILURE(test_age_folder(zvdb, 120));
            ASSERT_EQ(dos_save_file("ASSTS\\ZVDB\\HGL_0.SAV", "later", 5), 1);
            ASSERT_EQ(dos_save_file("ASSTS\\ZVDB\\HGL_0.SAV", "later again", 11), 1);
            EXPECT_EQ(access((zvdb + "/HGL_0.SAV.tmpSTALE1").c_str(), F_OK), -1) << "no sweep";
            now = test_keep(kept_path);
            EXPECT_EQ(now.inode, aside.inode) << "what was kept is gone";
            EXPECT_EQ(now.bytes, aside.bytes);
        } else {
            int go[2];
            ASSERT_EQ(pipe(go), 0);
            pid_t pid = fork();
            ASSERT_GE(pid, 0) << strerror(errno);
            if (pid == 0) {
                close(go[1]);
                _exit(turn_second_copy(go[0], said));
            }
            ASSERT_EQ(close(go[0]), 0);
            turn_go = go[1];
            turn_second = pid;
            turn_second_ms = -1;
            turn_ended_while_held = 0;
            // Long enough that a second save that did not wait would have ended by then.
            turn_hold_ms = c.kind == HELD ? 500 : DOS_FOLDER_WAIT_MS + 3000;
            dos_set_save_hook(turn_hold);
            testing::internal::CaptureStderr();
            slot = zv_hgl_save(live_match());
            words = testing::internal::GetCapturedStderr();
            dos_set_save_hook(nullptr);
            ASSERT_EQ(close(go[1]), 0);
            timespec after;
            ASSERT_EQ(clock_gettime(CLOCK_MONOTONIC, &after), 0);
            if (!turn_ended_while_held && !turn_wait_second(after, DOS_FOLDER_WAIT_MS + 3000)) {
                ASSERT_EQ(kill(pid, SIGKILL), 0);
                ASSERT_EQ(waitpid(pid, &turn_second_status, 0), pid);
                FAIL() << "the second process did not end";
            }
            ASSERT_TRUE(WIFEXITED(turn_second_status));
            EXPECT_EQ(WEXITSTATUS(turn_second_status), c.second);
            EXPECT_EQ(words, "");
            expect_the_matchs_reel(slot);
            if (c.kind == HELD) {
                EXPECT_FALSE(turn_ended_while_held) << "the second save did not wait";
                EXPECT_EQ(test_file_bytes(said.c_str()).size(), 0u);
                EXPECT_EQ(sequence_in(1), 2) << "the second process's reel";
            } else {
                EXPECT_TRUE(turn_ended_while_held);
                EXPECT_GE(turn_second_ms, DOS_FOLDER_WAIT_MS);
                EXPECT_LT(turn_second_ms, DOS_FOLDER_WAIT_MS + 3000);
                std::vector<uint8_t> text = test_file_bytes(said.c_str());
                EXPECT_EQ(std::string(text.begin(), text.end()),
                          "ASSTS\\ZVDB: not saved, FOLDER BUSY (another copy of the game is saving "
                          "there)\n");
                EXPECT_EQ(sequence_in(1), -1);
            }
        }
        EXPECT_TRUE(test_names_from(zvdb, "HGL_0.SAV.tmp").empty());
        EXPECT_TRUE(test_names_from(zvdb, "HGL_1.SAV.tmp").empty());
    }
}

// As an ordinary user, the slot chooser passes by what the save's rename could not replace: in
// a shared folder (the superuser's, mode 1777, as shared folders are made) the superuser's file
// at HGL_0.SAV, writable by all and no reel, is left whole and the reel goes to slot 1. With
// every slot refused so, nothing is written and the save says there is no slot free; in a
// folder he may not write, it says the folder is read-only, as the full-time report shows.
TEST_F(HglFiles, AnOrdinaryUserPassesByWhatTheRenameCannotReplace)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs files and a folder owned by another user";
    static const struct {
        const char* what;
        mode_t folder;
        int reels;            // HGL_0.SAV is no reel; with reels, HGL_0..7 all hold reels
        int slot;
        const char* reason;
    } cases[] = {
        {"another user's file in a shared folder", 01777, 0, 1, ""},
        {"another user's reels in every slot of a shared folder", 01777, 1, -1, "NO SLOT FREE"},
        {"reels in every slot of a folder he may not write", 0555, 1, -1, "READ-ONLY FOLDER"},
    };
    const std::string zvdb = root + "/ASSTS/ZVDB";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        next_case();
        ASSERT_EQ(chmod(root.c_str(), 0755), 0);
        std::vector<test_kept_file> kept;
        for (int s = 0; s < (c.reels ? 8 : 1); s++) {
            const std::string name = "ASSTS/ZVDB/HGL_" + std::to_string(s) + ".SAV";
            if (c.reels)
                put_reel(name, (uint32_t)(10 + s));
            else
                put_text(name, "not a highlight file");
            ASSERT_EQ(chmod((root + "/" + name).c_str(), 0666), 0);
            kept.push_back(test_keep(root + "/" + name));
        }
        ASSERT_EQ(chmod(zvdb.c_str(), c.folder), 0);
        std::string said;
        int code = test_as_nobody_said(root, &said, [&c] {
            int slot = zv_hgl_save(live_match());
            if (slot != c.slot || strcmp(zv_hgl_save_error(), c.reason) != 0)
                return 1;
            zv_hgl_header h;
            return slot < 0 || (zv_hgl_read_header(slot, &h, nullptr, nullptr) && h.sequence == 1) ? 0 : 2;
        });
        ASSERT_EQ(chmod(zvdb.c_str(), 0755), 0);
        EXPECT_EQ(code, 0) << "1: another slot or reason, 2: another reel written, 3: no ordinary user\n"
                           << said;
        if (*c.reason) {
            EXPECT_EQ(said.find("ASSTS\\ZVDB: not saved, " + std::string(c.reason)), 0u) << said;
        } else {
            EXPECT_EQ(said, "");
        }
        for (const auto& k : kept)
            EXPECT_TRUE(test_left_alone(k));
    }
}

// A listing that cannot read a slot never passes it off as no reel: it counts what may hold a
// reel and could not be read (a read that fails, a name that cannot be looked at), and nothing
// that holds no reel (nothing there, a file that is no reel, a folder, a pipe, a link that
// leads nowhere, a read-only file the save leaves alone).
TEST_F(HglFiles, AListingCountsTheSlotsItCouldNotRead)
{
    zv_hgl_listing listings[ZV_HGL_SLOTS];
    capture(1);
    put_reel("ASSTS/ZVDB/HGL_0.SAV", 3);
    put_reel("ASSTS/ZVDB/HGL_1.SAV", 4);
    put_text("ASSTS/ZVDB/HGL_2.SAV", "not a highlight file");
    dir("ASSTS/ZVDB/HGL_3.SAV");
    ASSERT_EQ(mkfifo((root + "/ASSTS/ZVDB/HGL_4.SAV").c_str(), 0644), 0);
    put_link("ASSTS/ZVDB/HGL_5.SAV", "ASSTS/ZVDB/GONE.SAV");
    put_reel("ASSTS/ZVDB/HGL_6.SAV", 5);
    ASSERT_EQ(chmod((root + "/ASSTS/ZVDB/HGL_6.SAV").c_str(), 0444), 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(zv_hgl_list_files(listings, ZV_HGL_SLOTS), 3);
    EXPECT_EQ(zv_hgl_list_unread(), 0);
    dos_set_read_fault("ASSTS\\ZVDB\\HGL_1.SAV", EIO);
    EXPECT_EQ(zv_hgl_list_files(listings, ZV_HGL_SLOTS), 2);
    dos_set_read_fault(nullptr, 0);
    EXPECT_EQ(zv_hgl_list_unread(), 1);
    {
        // After a disk error in the folder's listing, a slot not found as written may stand
        // there in another spelling.
        failing_opendir broken(EIO);
        EXPECT_EQ(zv_hgl_list_files(listings, ZV_HGL_SLOTS), 3);
    }
    EXPECT_EQ(zv_hgl_list_unread(), 1);
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(chmod(root.c_str(), 0755), 0);
    const std::string zvdb = root + "/ASSTS/ZVDB";
    if (geteuid() == 0) {
        ASSERT_EQ(chown(zvdb.c_str(), TEST_NOBODY, TEST_NOBODY), 0);
    }
    ASSERT_EQ(chmod(zvdb.c_str(), 0600), 0);
    int code = test_as_nobody([&] {
        testing::internal::CaptureStderr();
        int listed = zv_hgl_list_files(listings, ZV_HGL_SLOTS);
        testing::internal::GetCapturedStderr();
        return listed == 0 && zv_hgl_list_unread() == ZV_HGL_SLOTS ? 0 : 1;
    });
    ASSERT_EQ(chmod(zvdb.c_str(), 0755), 0);
    EXPECT_EQ(code, 0) << "1: listed or counted otherwise, 3: no ordinary user";
}

// A listing names on standard error each slot it could not read although it may hold a reel,
// with the reason, once each time it lists, and counts it, whatever a save would make of the
// slot: another user's reel at mode 600, the player's own at mode 200, a read-only reel on a
// failing disk, a link to a reel that does not open. What holds no reel (a link that leads
// nowhere, a folder, a file that is no reel) is not counted, and only what the file layer
// refuses is named, by the layer. As the ordinary user nobody, beside the superuser's files.
TEST_F(HglFiles, AListingNamesEachSlotItCouldNotReadWithItsReason)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "another user's files are laid out by the superuser";
    enum { REEL, LINKED, DANGLING, FOLDER, TEXT };
    static const struct {
        int make;
        int mode;          // of the slot's file, or of the reel a link leads to
        int nobodys;       // 1: the file is nobody's, else the superuser's
        int fault;         // every read of it fails with this error
        const char* said;  // what each listing says of it, "" for nothing
    } cases[ZV_HGL_SLOTS] = {
        {REEL, 0644, 0, 0, ""},
        {REEL, 0600, 0, 0, "not listed, unreadable, no read permission"},
        {REEL, 0200, 1, 0, "not listed, unreadable, no read permission"},
        {REEL, 0444, 0, EIO, "not read, Input/output error"},
        {LINKED, 0600, 0, 0, "not listed, unreadable, no read permission"},
        {DANGLING, 0, 0, 0, ""},
        {FOLDER, 0755, 0, 0, "not used, it is a folder, not a file"},
        {TEXT, 0644, 0, 0, ""},
    };
    capture(1);
    std::string each;
    for (int s = 0; s < ZV_HGL_SLOTS; s++) {
        const auto& c = cases[s];
        const std::string rel = "ASSTS/ZVDB/HGL_" + std::to_string(s) + ".SAV";
        std::string file = rel;
        if (c.make == LINKED) {
            file = "ASSTS/ZVDB/KEPT_" + std::to_string(s) + ".BIN";
            put_link(rel, file);
        }
        if (c.make == DANGLING)
            put_link(rel, "ASSTS/ZVDB/GONE.SAV");
        else if (c.make == FOLDER)
            dir(rel);
        else if (c.make == TEXT)
            put_text(rel, "not a highlight file");
        else
            put_reel(file, (uint32_t)(10 + s));
        if (c.make != DANGLING) {
            const std::string host = root + "/" + file;
            ASSERT_EQ(chown(host.c_str(), c.nobodys ? TEST_NOBODY : 0, c.nobodys ? TEST_NOBODY : 0), 0);
            ASSERT_EQ(chmod(host.c_str(), (mode_t)c.mode), 0);
        }
        if (*c.said)
            each += "ASSTS\\ZVDB\\HGL_" + std::to_string(s) + ".SAV: " + c.said + "\n";
    }
    ASSERT_EQ(chmod(root.c_str(), 0755), 0);
    std::string said;
    int code = test_as_nobody_said(root, &said, [] {
        // The file layer says nothing of a refused file it has just named: a refusal of
        // another name first, so that nothing named before keeps the first listing quiet.
        dos_can_open("ASSTS");
        for (int s = 0; s < ZV_HGL_SLOTS; s++)
            if (cases[s].fault)
                dos_set_read_fault(("ASSTS\\ZVDB\\HGL_" + std::to_string(s) + ".SAV").c_str(), cases[s].fault);
        int wrong = 0;
        for (int listing = 0; listing < 2; listing++) {
            zv_hgl_listing listings[ZV_HGL_SLOTS];
            wrong |= zv_hgl_list_files(listings, ZV_HGL_SLOTS) != 1 || listings[0].slot != 0;
            wrong |= (zv_hgl_list_unread() != 4) << 1;
        }
        return wrong << 4;
    });
    EXPECT_EQ(code, 0) << "16: another listing, 32: another count, 3: no ordinary user, -1: no exit";
    EXPECT_EQ(said, "ASSTS: not used, it is a folder, not a file\n" + each + each);
}

// Every slot of a folder that can be listed but not entered is named each time the archive
// lists: the file layer names the folder once, with the first slot; the listing names the rest,
// and all of them the next time.
TEST_F(HglFiles, EveryListingNamesEachSlotOfAFolderItCannotEnter)
{
    const std::string zvdb = root + "/ASSTS/ZVDB";
    ASSERT_EQ(chmod(root.c_str(), 0755), 0);
    if (geteuid() == 0) {
        ASSERT_EQ(chown(zvdb.c_str(), TEST_NOBODY, TEST_NOBODY), 0);
    }
    ASSERT_EQ(chmod(zvdb.c_str(), 0600), 0);
    std::string said;
    int code = test_as_nobody_said(root, &said, [] {
        int wrong = 0;
        for (int listing = 0; listing < 2; listing++) {
            zv_hgl_listing listings[ZV_HGL_SLOTS];
            wrong |= zv_hgl_list_files(listings, ZV_HGL_SLOTS) != 0 || zv_hgl_list_unread() != ZV_HGL_SLOTS;
        }
        return wrong << 4;
    });
    ASSERT_EQ(chmod(zvdb.c_str(), 0755), 0);
    EXPECT_EQ(code, 0) << "16: listed or counted otherwise, 3: no ordinary user, -1: no exit";
    std::string rest, all;
    for (int s = 0; s < ZV_HGL_SLOTS; s++) {
        std::string line = "ASSTS\\ZVDB\\HGL_" + std::to_string(s) +
                           ".SAV: not listed, not read, its folder cannot be entered or read\n";
        all += line;
        if (s > 0)
            rest += line;
    }
    EXPECT_EQ(said, "ASSTS\\ZVDB\\HGL_0.SAV: not read, " + zvdb + " cannot be entered or read\n" + rest + all);
}

TEST_F(HglFiles, AFailedSaveNamesTheFileAndTheReason)
{
    capture(1);
    {
        // Writes stop after 1,000 bytes, as on a full disk.
        file_size_limit full(1000);
        testing::internal::CaptureStderr();
        EXPECT_EQ(zv_hgl_save(live_match()), -1);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "ASSTS\\ZVDB\\HGL_0.SAV: not saved, DISK FULL (File too large)\n");
    EXPECT_STREQ(zv_hgl_save_error(), "DISK FULL");
}

TEST_F(HglFiles, AFileWithoutReadPermissionKeepsItsReel)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    capture(1);
    std::vector<uint8_t> reel = encode_store();
    write_slot(0, reel);
    ASSERT_EQ(chmod((root + "/ASSTS/ZVDB/HGL_0.SAV").c_str(), 0), 0);
    EXPECT_EQ(zv_hgl_save(live_match()), 1);
    ASSERT_EQ(chmod((root + "/ASSTS/ZVDB/HGL_0.SAV").c_str(), 0644), 0);
    EXPECT_EQ(test_file_bytes("ASSTS/ZVDB/HGL_0.SAV"), reel);
}

TEST_F(HglFiles, FloatsOutsideWhatAMatchCanHoldRefuseTheFile)
{
    capture(1);
    const std::vector<uint8_t> good = encode_store();
    ASSERT_FALSE(good.empty());
    const size_t event = 952 + 28, frame = 952 + 132, actor = frame + 48 + 5 * 32;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        size_t at;
        float value;
        int header_ok;        // descriptors are fine, only the frames are bad
    } cases[] = {
        {"event x not a number", event, nan, 0},
        {"event y infinite", event + 4, inf, 0},
        {"event line far off the pitch", event + 8, 1.0e30f, 0},
        {"event y minus infinity", event + 12, -inf, 0},
        {"ball x not a number", frame, nan, 1},
        {"ball y beyond the stadium", frame + 4, 5000.0f, 1},
        {"ball below the grass", frame + 8, -1.0f, 1},
        {"ball spin infinite", frame + 12, inf, 1},
        {"camera past its stop", frame + 16, 469.0f, 1},
        {"camera above the top", frame + 20, -0.5f, 1},
        {"referee far away", frame + 24, -1.0e9f, 1},
        {"referee facing longer than one", frame + 32, 1.5f, 1},
        {"net ripple above one", frame + 40, 2.0f, 1},
        {"player x minus infinity", actor, -inf, 1},
        {"player facing not a number", actor + 12, nan, 1},
        {"stride phase beyond any match", actor + 16, 3.0e9f, 1},
        {"stride phase negative", actor + 16, -2.0f, 1},
    };
    static zv_hgl_file file;
    memset(&file, 0, sizeof file);
    for (const Case& c : cases) {
        std::vector<uint8_t> b = good;
        uint32_t bits;
        memcpy(&bits, &c.value, 4);
        test_put32(b, c.at, bits);
        restamp(b);
        write_slot(2, b);
        EXPECT_EQ(zv_hgl_load(2, &file), 0) << c.name;
        EXPECT_EQ(file.loaded, 0) << c.name;
        EXPECT_EQ(zv_hgl_read_header(2, nullptr, nullptr, nullptr), 1) << c.name;
        zv_hgl_clip clips[ZV_HGL_MAX_CLIPS];
        EXPECT_EQ(zv_hgl_read_header(2, nullptr, clips, nullptr), c.header_ok) << c.name;
    }
    // Values at the edges of what a match holds still load.
    std::vector<uint8_t> edge = good;
    const struct {
        size_t at;
        float value;
    } edges[] = {{frame + 16, 468.0f}, {frame + 20, 924.0f}, {frame + 32, -1.0f},
                 {frame + 40, 1.0f},   {actor + 8, 1.0f},    {event, 0.0f}};
    for (const auto& e : edges) {
        uint32_t bits;
        memcpy(&bits, &e.value, 4);
        test_put32(edge, e.at, bits);
    }
    restamp(edge);
    write_slot(2, edge);
    EXPECT_EQ(zv_hgl_load(2, &file), 1);
    zv_hgl_unload(&file);
}
