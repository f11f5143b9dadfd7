// Mesh cache and sound-by-name cache: one shared copy, capacity, and the entity reset.
#include "engine/assets/entity/cache.h"

#include "engine/assets/assets.h"
#include "engine/sound/wav.h"
#include "tests/support/asset_tree.h"
#include "tools/assetfmt.h"

class Caches : public AssetTree {
protected:
    void SetUp() override
    {
        AssetTree::SetUp();
        // The caches are global. Emptying them first keeps entries left by an earlier test from
        // shifting the indices these tests expect, which start at 0.
        mesh_cache_free();
        snd_cache_free();
        fmt_mesh m;
        // The positions are 16.16 fixed point, where 65536 is 1.0. The triangle's corners are
        // (0,0,0), (1,0,0) and (0,1,0).
        m.positions = {0, 0, 0, 65536, 0, 0, 0, 65536, 0};
        m.indices = {0, 1, 2};
        // A single submesh spans all three indices, so vertex_count and index_count both read 3
        // once the mesh is loaded.
        m.submeshes = {{0, 3, 0, 0}};
        for (int i = 0; i < 18; i++)
            put("ASSTS/MESH/M" + std::to_string(i) + ".ZMS", fmt_zms_bytes(m));
        // 64 bytes of 8-bit PCM at the midpoint value 128. The sound test checks for this length
        // of 64.
        std::vector<uint8_t> pcm(64, 128);
        put("ASSTS/SOUND/STEP.WAV", fmt_wav_bytes(pcm, 22050));
        // This file's name is exactly twelve characters and its rate of 11025 differs from STEP's,
        // so a rate check shows which file a longer name loaded.
        put("ASSTS/SOUND/ABCDEFGHIJKL.WAV", fmt_wav_bytes(pcm, 11025));
    }
    void TearDown() override
    {
        mesh_cache_free();
        snd_cache_free();
        // The mesh test loads a .ZML file that names a material. Freeing the names here keeps that
        // slot from staying taken in later tests.
        mat_free_names();
        AssetTree::TearDown();
    }
};

TEST_F(Caches, OnePathLoadsOnceAndCaseMakesAnotherEntry)
{
    // A backslash path finds a file that was put with forward slashes. A repeat of the same path
    // returns the same index and does not load again.
    int a = mesh_cache_load("ASSTS\\MESH\\M0.ZMS");
    int b = mesh_cache_load("ASSTS\\MESH\\M0.ZMS");
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(mesh_cache_count(), 1);
    // A lower-case path still loads the file, since it gives 1 rather than -1. It gets a new
    // index, though, because the mesh cache compares paths with their case.
    EXPECT_EQ(mesh_cache_load("assts\\mesh\\m0.zms"), 1);
    ASSERT_NE(mesh_cache_get(0), nullptr);
    EXPECT_EQ(mesh_cache_get(0)->vertex_count, 3);
    // Index 2 is past the two entries, and -1 is below them. Both give null rather than an entry.
    EXPECT_EQ(mesh_cache_get(2), nullptr);
    EXPECT_EQ(mesh_cache_get(-1), nullptr);
    // A path that fails to load returns -1 and adds no entry, so the count stays at 2.
    EXPECT_EQ(mesh_cache_load("ASSTS\\MESH\\NONE.ZMS"), -1);
    EXPECT_EQ(mesh_cache_count(), 2);
}

TEST_F(Caches, TheSeventeenthPathIsRefusedAndTheFirstSixteenStay)
{
    for (int i = 0; i < 16; i++)
        EXPECT_EQ(mesh_cache_load(("ASSTS\\MESH\\M" + std::to_string(i) + ".ZMS").c_str()), i);
    // Indices 0 to 15 have filled the cache, so a new path is refused. A path already in the cache
    // is still found at its old index.
    EXPECT_EQ(mesh_cache_load("ASSTS\\MESH\\M16.ZMS"), -1);
    EXPECT_EQ(mesh_cache_load("ASSTS\\MESH\\M3.ZMS"), 3);
    EXPECT_EQ(mesh_cache_get(15)->index_count, 3);
    std::string long_path = "ASSTS\\MESH\\" + std::string(120, 'x') + ".ZMS";
    // The cache is emptied first, so the -1 for the 120-character path comes from its length alone
    // and not from capacity.
    mesh_cache_free();
    EXPECT_EQ(mesh_cache_load(long_path.c_str()), -1);
}

TEST_F(Caches, EntityResetEmptiesTheMeshCache)
{
    mesh_cache_load("ASSTS\\MESH\\M0.ZMS");
    mesh_cache_load("ASSTS\\MESH\\M1.ZMS");
    // Resetting the entities also empties the mesh cache. Indices then restart at 0, so M1 comes
    // back as 0.
    ent_reset_all();
    EXPECT_EQ(mesh_cache_count(), 0);
    EXPECT_EQ(mesh_cache_load("ASSTS\\MESH\\M1.ZMS"), 0);
    ent_free_all();
    EXPECT_EQ(mesh_cache_count(), 0);
}

TEST_F(Caches, SoundsShareOneCopyAcrossLetterCase)
{
    sound_sample* a = snd_cache_get("STEP");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->length, 64u);
    // Unlike mesh paths, sound names ignore letter case: "step" returns the same sample pointer as
    // "STEP".
    EXPECT_EQ(snd_cache_get("step"), a);
    EXPECT_EQ(snd_cache_count(), 1);
    EXPECT_EQ(snd_cache_get("MISSING"), nullptr);
    // The name is turned into a path under ASSTS/SOUND/ with .WAV added, and that full path is
    // logged. The failed load adds no entry.
    EXPECT_TRUE(logged("Failed to load sound: ASSTS/SOUND/MISSING.WAV"));
    EXPECT_EQ(snd_cache_count(), 1);
}

TEST_F(Caches, LongNamesLoadTheirFirstTwelveCharactersAndAreFoundAgain)
{
    // The 14-character name loads ABCDEFGHIJKL.WAV, the file named by its first twelve characters.
    // The rate of 11025 confirms it.
    sound_sample* a = snd_cache_get("ABCDEFGHIJKLMN");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(wav_sample_rate(a), 11025u);
    EXPECT_EQ(snd_cache_get("ABCDEFGHIJKLMN"), a);
    // Stored as its first 15 characters, a 20-character name still finds its entry.
    sound_sample* b = snd_cache_get("ABCDEFGHIJKLMNOPQRST");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(snd_cache_get("ABCDEFGHIJKLMNOPQRST"), b);
    // The two names differ within their first 15 characters (ABCDEFGHIJKLMN against
    // ABCDEFGHIJKLMNO). They are therefore two entries, although both loaded the same file.
    EXPECT_EQ(snd_cache_count(), 2);
}

TEST_F(Caches, SoundNamesNeverLeaveTheSoundFolder)
{
    // A loadable WAV sits one folder above the sound folder. Each name below tries to reach it or
    // to leave the folder: through ".." with either separator, through a drive prefix, or with a
    // null name.
    put("ASSTS/SECRET.WAV", fmt_wav_bytes(std::vector<uint8_t>(8, 1), 22050));
    EXPECT_EQ(snd_cache_get("..\\SECRET"), nullptr);
    EXPECT_EQ(snd_cache_get("../SECRET"), nullptr);
    EXPECT_EQ(snd_cache_get("C:X"), nullptr);
    EXPECT_EQ(snd_cache_get(nullptr), nullptr);
    // None of the refused names took a cache entry.
    EXPECT_EQ(snd_cache_count(), 0);
}

TEST_F(Caches, FullSoundCacheGivesNull)
{
    for (int i = 0; i < SND_CACHE_MAX; i++)
        put("ASSTS/SOUND/S" + std::to_string(i) + ".WAV", fmt_wav_bytes(std::vector<uint8_t>(4, 128), 22050));
    for (int i = 0; i < SND_CACHE_MAX; i++) {
        // Appended, not put in front of a temporary: gcc 12 at -O3 takes the insert at the front
        // for an overlapping copy (-Wrestrict).
        std::string name = "S";
        name += std::to_string(i);
        ASSERT_NE(snd_cache_get(name.c_str()), nullptr) << name;
    }
    // The cache is full, so STEP gets null even though its file exists.
    EXPECT_EQ(snd_cache_get("STEP"), nullptr);
    // "s3" matches the cached "S3" without regard to case. It needs no new entry, so the full
    // cache still returns it.
    EXPECT_NE(snd_cache_get("s3"), nullptr);
}

TEST_F(Caches, MeshesComeWithTheirMaterialsAndAnimations)
{
    fmt_mesh m;
    m.positions = {0, 0, 0, 65536, 0, 0, 0, 65536, 0};
    m.indices = {0, 1, 2};
    m.submeshes = {{0, 3, 0, 0}};
    // The .ZML beside the mesh, with the same base name, supplies the submesh's material. The .ZAN
    // in the ANIMS subfolder supplies its one animation.
    put("ASSTS/CHAR/BOT/BOT.ZMS", fmt_zms_bytes(m));
    put_text("ASSTS/CHAR/BOT/BOT.ZML", "[METAL]\nmetalness = 200\n");
    fmt_anim a;
    a.vertex_count = 3;
    a.times = {0, 65536};
    // The frame data holds 2 times × 3 vertices × 3 components = 18 values.
    a.frames.assign(2 * 3 * 3, 0);
    a.clips = {{"SPIN", 0, 2, 0}};
    // The clip's event names the sound STEP. Loading the mesh therefore puts one entry in the
    // sound cache, which the final check counts.
    a.events = {zan_event{1, 1, "STEP"}};
    put("ASSTS/CHAR/BOT/ANIMS/SPIN.ZAN", fmt_zan_bytes(a));
    int i = mesh_cache_load("ASSTS\\CHAR\\BOT\\BOT.ZMS");
    ASSERT_EQ(i, 0);
    zms_mesh* mesh = mesh_cache_get(i);
    EXPECT_EQ(mesh->zan_count, 1);
    EXPECT_EQ(mat_get(mesh->submeshes[0].material)->metalness, 200);
    EXPECT_EQ(snd_cache_count(), 1);
}
