// bench_hglrace.cpp -- copies of the game saving highlight reels into one folder at once, over
// the game's own save: the driver bench/hglrace.sh starts. Not a timed bench, and not in the
// test run: it shows what several copies leave in the folder.
//   bench_hglrace fill ROOT LOG               eight reels of eight matches in ROOT's slot folder
//   bench_hglrace save ROOT COPY SAVES LOG    SAVES saves of matches of one, two or three clips
//   bench_hglrace check ROOT LOG...           the folder and the logs checked against each other
// Each save the game reports is logged with its slot, the file that stood at the slot just
// before the save put its reel there (read through the save's test hook, while the save holds
// the folder) and the reel it wrote, each known by its bytes. A reel is gone only when a save
// that looked at it replaced it; check says how many reels went otherwise, how many matches
// hold two slots at the end, and how many later saves left a slot that still held the match's
// reel. Exit 0 when none.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include "game/present/hgl_file.h"
#include "game/present/highlight.h"
#include "game/sim/match.h"
#include "game/sim/replay.h"
#include "platform/dos/dosfile.h"

// A file known by its bytes: their size and 64-bit FNV-1a, 0 for no file.
static uint64_t race_hash_of(const std::vector<uint8_t>& bytes, int there)
{
    if (!there)
        return 0;
    uint64_t h = 0xcbf29ce484222325ull;
    for (uint8_t b : bytes)
        h = (h ^ b) * 0x100000001b3ull;
    return (h ^ bytes.size()) | 1;
}

// The hash of the host file at path, 0 when nothing is there.
static uint64_t race_hash_file(const char* path)
{
    FILE* f = fopen(path, "rb");
    if (!f)
        return 0;
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, f)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + n);
    fclose(f);
    return race_hash_of(bytes, 1);
}

static uint64_t race_judged;   // what stood at the slot when the last save put its reel there

static void race_look(const char* dos_path)
{
    char host[DOS_HOST_PATH_MAX];
    race_judged = dos_resolve(dos_path, host, sizeof host) ? race_hash_file(host) : 0;
}

static zv_match race_match;

// A new match of this copy, known in its reels by its home and away clubs.
static void race_new_match(int copy, int index)
{
    memset(&race_match, 0, sizeof race_match);
    race_match.length_minutes = 5;
    race_match.teams[0].club = copy;
    race_match.teams[1].club = index;
    snprintf(race_match.teams[0].name, sizeof race_match.teams[0].name, "COPY %d", copy);
    snprintf(race_match.teams[1].name, sizeof race_match.teams[1].name, "MATCH %d", index);
    for (int k = 0; k < 40; k++) {
        race_match.ball_x = 10.0f * (float)(k + index);
        zv_replay_capture_frame(&race_match);
    }
    zv_hgl_clear();
}

// Saves of matches of one, two or three clips, each logged.
static int race_save(int copy, int saves, FILE* log, int first_match)
{
    dos_set_save_hook(race_look);
    int match = first_match - 1, left = 0;
    for (int i = 0; i < saves; i++) {
        if (left == 0) {
            race_new_match(copy, ++match);
            left = 1 + match % 3;
        }
        left--;
        zv_hgl_capture_clip(&race_match, ZV_HGL_GOAL, 24, -1, 1.5f, -2.0f, 0, 0, "GOAL!", "");
        race_judged = 0;
        int slot = zv_hgl_save(&race_match);
        if (slot < 0) {
            fprintf(log, "F %d %d %d %s\n", copy, match, i, zv_hgl_save_error());
            continue;
        }
        size_t size = 0;
        const uint8_t* bytes = zv_hgl_open_bytes(&size);
        std::vector<uint8_t> written(bytes, bytes + size);
        fprintf(log, "S %d %d %d %d %u %llu %llu\n", copy, match, i, slot, zv_hgl_open_sequence(),
                (unsigned long long)race_judged, (unsigned long long)race_hash_of(written, 1));
    }
    dos_set_save_hook(nullptr);
    return fflush(log) == 0;
}

struct race_saved {
    int copy, match, save, slot;
    uint64_t judged, written;
};

static int race_check(char** logs, int count)
{
    std::vector<race_saved> saved;
    std::map<std::string, int> failed;
    for (int k = 0; k < count; k++) {
        FILE* f = fopen(logs[k], "r");
        if (!f) {
            fprintf(stderr, "bench_hglrace: %s: %s\n", logs[k], strerror(errno));
            return 2;
        }
        char line[256];
        while (fgets(line, sizeof line, f)) {
            race_saved r;
            unsigned sequence;
            unsigned long long judged, written;
            char reason[64];
            if (sscanf(line, "S %d %d %d %d %u %llu %llu", &r.copy, &r.match, &r.save, &r.slot,
                       &sequence, &judged, &written) == 7) {
                r.judged = judged;
                r.written = written;
                saved.push_back(r);
            } else if (sscanf(line, "F %*d %*d %*d %63[^\n]", reason) == 1) {
                failed[reason]++;
            }
        }
        fclose(f);
    }
    // The folder as the copies left it.
    uint64_t final_hash[ZV_HGL_SLOTS];
    std::map<std::pair<int, int>, int> reels_of;
    for (int s = 0; s < ZV_HGL_SLOTS; s++) {
        char path[64];
        snprintf(path, sizeof path, "ASSTS/ZVDB/HGL_%d.SAV", s);
        final_hash[s] = race_hash_file(path);
        zv_hgl_header h;
        if (zv_hgl_read_header(s, &h, nullptr, nullptr))
            reels_of[{h.home_club, h.away_club}]++;
    }
    int two_reels = 0;
    for (const auto& m : reels_of)
        two_reels += m.second > 1;
    // Which reels a save looked at and replaced, slot by slot.
    std::set<std::pair<int, uint64_t>> replaced;
    std::map<std::pair<int, uint64_t>, int> replacers;
    for (const race_saved& r : saved)
        if (r.judged) {
            replaced.insert({r.slot, r.judged});
            replacers[{r.slot, r.judged}]++;
        }
    int lost = 0, twice = 0;
    for (const race_saved& r : saved)
        if (!replaced.count({r.slot, r.written}) && final_hash[r.slot] != r.written)
            lost++;
    for (const auto& r : replacers)
        twice += r.second > 1;
    // Each match's last reported save, and each later save that left a slot still holding the
    // match's reel (given up for nothing).
    std::map<std::pair<int, int>, race_saved> last;
    int in_slot = 0, replaced_since = 0, gone = 0, given_up = 0;
    for (const race_saved& r : saved) {
        auto at = last.find({r.copy, r.match});
        if (at != last.end() && at->second.slot != r.slot &&
            !replaced.count({at->second.slot, at->second.written}))
            given_up++;
        last[{r.copy, r.match}] = r;
    }
    for (const auto& m : last) {
        const race_saved& r = m.second;
        if (final_hash[r.slot] == r.written)
            in_slot++;
        else if (replaced.count({r.slot, r.written}))
            replaced_since++;
        else
            gone++;
    }
    int failures = 0;
    for (const auto& f : failed)
        failures += f.second;
    printf("saves reported saved %zu, failed %d", saved.size(), failures);
    for (const auto& f : failed)
        printf(" (%s: %d)", f.first.c_str(), f.second);
    printf("\nmatches %zu: last reel in its slot %d, replaced since by a save that looked at it %d, "
           "gone otherwise %d\n",
           last.size(), in_slot, replaced_since, gone);
    printf("reels lost (gone with no save that looked at them) %d; reels replaced by two saves %d; "
           "matches with two reels at the end %d; slots given up for nothing %d\n",
           lost, twice, two_reels, given_up);
    return lost || twice || gone || two_reels || given_up ? 1 : 0;
}

// A whole number from the command line, within lo..hi.
static int race_number(const char* text, int lo, int hi, int* out)
{
    char* end;
    errno = 0;
    long v = strtol(text, &end, 10);
    if (errno || end == text || *end || v < lo || v > hi)
        return 0;
    *out = (int)v;
    return 1;
}

int main(int argc, char** argv)
{
    const char* usage = "usage: bench_hglrace fill ROOT LOG | save ROOT COPY SAVES LOG | check ROOT LOG...\n";
    if (argc < 4) {
        fputs(usage, stderr);
        return 2;
    }
    if (!dos_set_tree(argv[2]) || chdir(argv[2]) != 0) {
        fprintf(stderr, "bench_hglrace: %s is no folder to save in\n", argv[2]);
        return 2;
    }
    const std::string mode = argv[1];
    if (mode == "check")
        return race_check(argv + 3, argc - 3);
    int copy = 0, saves = ZV_HGL_SLOTS;
    const char* log_path = argv[3];
    if (mode == "save") {
        if (argc != 6 || !race_number(argv[3], 1, 999, &copy) || !race_number(argv[4], 1, 1000000, &saves)) {
            fputs(usage, stderr);
            return 2;
        }
        log_path = argv[5];
    } else if (mode != "fill" || argc != 4) {
        fputs(usage, stderr);
        return 2;
    }
    FILE* log = fopen(log_path, "w");
    if (!log) {
        fprintf(stderr, "bench_hglrace: %s: %s\n", log_path, strerror(errno));
        return 2;
    }
    int ok;
    if (mode == "fill") {
        // Eight matches of one save each: every slot full.
        ok = 1;
        for (int k = 0; ok && k < ZV_HGL_SLOTS; k++)
            ok = race_save(0, 1, log, 3 * k);
    } else {
        ok = race_save(copy, saves, log, 1);
    }
    if (fclose(log) != 0 || !ok) {
        fprintf(stderr, "bench_hglrace: %s could not be written\n", log_path);
        return 2;
    }
    return 0;
}
