// ZMS meshes and ZAN animations: round trips of both mesh versions and both animation
// versions, every refusal, tags, clips, event sound names, global clip numbers and the ANIMS
// folder.
#include "engine/assets/mesh.h"

#include "engine/assets/assetio.h"
#include "engine/assets/entity/cache.h"
#include "engine/assets/zan.h"
#include "engine/sound/wav.h"
#include "tests/support/asset_tree.h"
#include "tests/support/failing_opendir.h"
#include "tests/support/file_bytes.h"
#include "tools/assetfmt.h"

// Copies at most sizeof t.name bytes and zero-fills the rest, so a name as long as the field is
// left without a terminator, just as a file holds it.
static zms_tag mesh_tag(const char* name, uint16_t vertex)
{
    zms_tag t = {};
    strncpy(t.name, name, sizeof t.name);
    t.vertex = vertex;
    return t;
}

// A quad of four vertices and two triangles in two submeshes.
static fmt_mesh mesh_quad()
{
    fmt_mesh m;
    // Three coordinates per vertex; the last vertex's z of -131072 is the value the ANIMS test
    // later reads back from the pose.
    m.positions = {0, 0, 0, 65536, 0, 0, 65536, 65536, 0, 0, 65536, -131072};
    m.indices = {0, 1, 2, 0, 2, 3};
    m.uvs = {0, 0, 65536, 0, 65536, 65536, 0, 65536};
    m.normals = {0, 0, 65536, 0, 0, 65536, 0, 0, 65536, 0, 0, 65536};
    // Set to 1 to 4 so the round trip can check vertex_bytes[i] == i + 1.
    m.vertex_bytes = {1, 2, 3, 4};
    // Submesh 0 covers indices 0 to 2 and submesh 1 (material 1) covers 3 to 5, together exactly
    // the six indices; the refusal cases stretch submesh 1 past them.
    m.submeshes = {{0, 3, 0, 0}, {3, 3, 1, 0}};
    // "Hand" is mixed case so the tests can show a look-up by "HAND" finds it while the stored
    // name keeps its own spelling.
    m.tags = {mesh_tag("Hand", 2), mesh_tag("FOOT", 3)};
    // Read back unchanged; OptionalSectionsAndScale shows that a scale of 0 loads as 65536 while a
    // scale of 1 is kept as 1.
    m.scale = 2 * 65536;
    return m;
}

// An animation of V vertices over F frames where position = frame * 1000 + vertex.
static fmt_anim anim_make(int version, int vertices, int frames)
{
    fmt_anim a;
    a.version = version;
    a.vertex_count = vertices;
    // Frames are stored frame-major: component c of vertex v in frame f sits at (f * V + v) * 3 +
    // c, holding f * 1000 + v * 10 + c. For example, frame 4, vertex 2, component 1 of a 3-vertex
    // animation is at 43 and holds 4021.
    for (int f = 0; f < frames; f++) {
        a.times.push_back(f * 6554);
        for (int v = 0; v < vertices; v++)
            for (int c = 0; c < 3; c++)
                a.frames.push_back(f * 1000 + v * 10 + c);
    }
    // One clip spanning every frame; 7 is its clip byte, the field the round trip reads back as
    // clip_byte.
    a.clips = {{"WALK", 0, (uint16_t)frames, 7}};
    return a;
}

class Meshes : public AssetTree {
protected:
    // Both records start zeroed; the tests check that a failed load or a free leaves a record all
    // zero again.
    zms_mesh mesh = {};
    zan_anim anim = {};
    void TearDown() override
    {
        mesh_free(&mesh);
        zan_free(&anim);
        AssetTree::TearDown();
    }
    // Writes the bytes and loads them as a mesh.
    int load_mesh(const fmt_bytes& bytes)
    {
        // Every load in a test writes the same name, so each call replaces the file the previous
        // one wrote.
        put("M.ZMS", bytes);
        return zms_load("M.ZMS", &mesh);
    }
    int load_anim(const fmt_bytes& bytes)
    {
        put("A.ZAN", bytes);
        return zan_load("A.ZAN", &anim);
    }
};

TEST_F(Meshes, BothVersionsRoundTrip)
{
    // Both mesh versions must give the same record from the same source.
    for (uint16_t version : {1, 2}) {
        fmt_mesh src = mesh_quad();
        src.version = version;
        ASSERT_TRUE(load_mesh(fmt_zms_bytes(src))) << version;
        ASSERT_EQ(mesh.vertex_count, 4);
        for (int i = 0; i < 4; i++) {
            EXPECT_EQ(mesh.vertices[i].x, src.positions[3 * i]);
            EXPECT_EQ(mesh.vertices[i].z, src.positions[3 * i + 2]);
            // The loader fills in each vertex's fourth component, 65536, and gives each normal a
            // fourth component of 0.
            EXPECT_EQ(mesh.vertices[i].w, 65536);
            EXPECT_EQ(mesh.normals[i].z, 65536);
            EXPECT_EQ(mesh.normals[i].w, 0);
            EXPECT_EQ(mesh.uvs[2 * i + 1], src.uvs[2 * i + 1]);
            EXPECT_EQ(mesh.vertex_bytes[i], i + 1);
        }
        EXPECT_EQ(mesh.index_count, 6);
        EXPECT_EQ(mesh.indices[5], 3);
        EXPECT_EQ(mesh.submesh_count, 2);
        EXPECT_EQ(mesh.submeshes[1].first_index, 3);
        EXPECT_EQ(mesh.submeshes[1].material, 1);
        EXPECT_EQ(mesh.scale, 2 * 65536);
        // The flags report exactly the optional sections the source carried: UVs, normals and
        // vertex bytes.
        EXPECT_EQ(mesh.flags, ZMS_HAS_UVS | ZMS_HAS_NORMALS | ZMS_HAS_VERTEX_BYTES);
        EXPECT_EQ(mesh.transform.m[0][0], 65536);
        EXPECT_EQ(mesh.transform.m[0][1], 0);
        zms_tag t;
        // The look-up ignores case ("HAND" finds "Hand") but must match the whole name, so "HANDS"
        // fails below.
        ASSERT_TRUE(mesh_find_tag(&mesh, "HAND", &t));
        EXPECT_EQ(t.vertex, 2);
        EXPECT_STREQ(t.name, "Hand");
        EXPECT_FALSE(mesh_find_tag(&mesh, "HANDS", &t));
        mesh_free(&mesh);
        // Freeing returns the record to all zeros, which lets the next loop pass load into it
        // again.
        EXPECT_TRUE(test_all_zero(&mesh, sizeof mesh));
    }
}

TEST_F(Meshes, OptionalSectionsAndScale)
{
    fmt_mesh src = mesh_quad();
    src.scale = 0;
    fmt_bytes b = fmt_zms_bytes(src);
    // The normals flag stays set while the offset word at 28 is cleared; the load still succeeds,
    // simply without normals.
    fmt_put_u32(b, 28, 0);   // normals flagged but no offset
    ASSERT_TRUE(load_mesh(b));
    EXPECT_EQ(mesh.normals, nullptr);
    EXPECT_NE(mesh.uvs, nullptr);
    EXPECT_EQ(mesh.scale, 65536);
    mesh_free(&mesh);
    src.scale = 1;
    src.tags.clear();
    ASSERT_TRUE(load_mesh(fmt_zms_bytes(src)));
    EXPECT_EQ(mesh.scale, 1);
    // A mesh without tags has a null tag array, and any look-up on it fails.
    EXPECT_EQ(mesh.tags, nullptr);
    zms_tag t;
    EXPECT_FALSE(mesh_find_tag(&mesh, "HAND", &t));
    mesh_free(&mesh);
    fmt_mesh empty;
    // A default fmt_mesh with no vertices at all is still a valid file.
    ASSERT_TRUE(load_mesh(fmt_zms_bytes(empty)));
    EXPECT_EQ(mesh.vertex_count, 0);
}

TEST_F(Meshes, MalformedMeshesLeaveTheRecordEmpty)
{
    // Each case spoils one field of a good quad. From the writes: offset 20 leads to the indices,
    // so index 2 becomes 9 against vertices 0 to 3; offset 36 leads to the submesh table, where +8
    // is submesh 1 and its word packs first index (low 16 bits) and count (high 16 bits); offset
    // 44 leads to the tags, and byte 14 of a tag is its vertex, here set to 4, one past the last
    // vertex. In the wrapping case 65535 + 2 must be compared as 65537 > 6, not wrapped to 1.
    struct {
        const char* what;
        void (*spoil)(fmt_bytes&);
        const char* message;
    } cases[] = {
        {"version 3", [](fmt_bytes& b) { b[4] = 3; }, nullptr},
        {"lower-case magic", [](fmt_bytes& b) { b[0] = 'z'; }, nullptr},
        {"index past the vertices", [](fmt_bytes& b) { b[asset_u32(b.data() + 20) + 2] = 9; },
         "ZMS load error: index 9 out of bounds (max 3)"},
        {"submesh range", [](fmt_bytes& b) { fmt_put_u32(b, asset_u32(b.data() + 36) + 8, 10 | (6u << 16)); },
         "ZMS load error: submesh 1 range out of bounds (10+6 > 6)"},
        {"submesh range wrapping 16 bits",
         [](fmt_bytes& b) { fmt_put_u32(b, asset_u32(b.data() + 36) + 8, 0xFFFF | (2u << 16)); },
         "ZMS load error: submesh 1 range out of bounds (65535+2 > 6)"},
        {"vertices past the end", [](fmt_bytes& b) { fmt_put_u32(b, 16, (uint32_t)b.size() - 8); }, nullptr},
        {"offset far away", [](fmt_bytes& b) { fmt_put_u32(b, 24, 0xFFFFFFF0u); }, nullptr},
        {"tag on a missing vertex", [](fmt_bytes& b) { b[asset_u32(b.data() + 44) + 14] = 4; }, nullptr},
        {"short header", [](fmt_bytes& b) { b.resize(40); }, nullptr},
    };
    for (const auto& c : cases) {
        fmt_bytes b = fmt_zms_bytes(mesh_quad());
        c.spoil(b);
        // The console is reset before each case, so logged() sees only the message this case
        // produced.
        console_reset("test");
        EXPECT_FALSE(load_mesh(b)) << c.what;
        EXPECT_TRUE(test_all_zero(&mesh, sizeof mesh)) << c.what;
        if (c.message) {
            EXPECT_TRUE(logged(c.message)) << c.what;
        }
    }
    // A missing file and a null path are both refused.
    EXPECT_FALSE(zms_load("MISSING.ZMS", &mesh));
    EXPECT_FALSE(zms_load(nullptr, &mesh));
}

// A tag named with all 14 bytes of its field, then a tag named with its first 13: each is
// found by its own whole name in the mesh and in an animation alike.
TEST_F(Meshes, TagNamesUseAllFourteenBytes)
{
    zms_tag full = {};
    memcpy(full.name, "ABCDEFGHIJKLMN", 14);   // 14 bytes, no terminator in the file
    full.vertex = 1;
    // The 13-character tag follows the full 14-character one, so a 13-character look-up finds its
    // own tag only if the comparison covers the whole name and not a prefix.
    std::vector<zms_tag> tags = {full, mesh_tag("ABCDEFGHIJKLM", 3), mesh_tag("Hand", 2)};
    fmt_mesh src = mesh_quad();
    src.tags = tags;
    ASSERT_TRUE(load_mesh(fmt_zms_bytes(src)));
    fmt_anim asrc = anim_make(3, 4, 2);
    asrc.tags = tags;
    ASSERT_TRUE(load_anim(fmt_zan_bytes(asrc)));
    // The loader keeps all 14 bytes of a full-length name, in the mesh and in the animation alike.
    EXPECT_EQ(memcmp(mesh.tags[0].name, "ABCDEFGHIJKLMN", 14), 0);
    EXPECT_EQ(memcmp(anim.tags[0].name, "ABCDEFGHIJKLMN", 14), 0);
    struct {
        const char* name;
        int vertex;   // -1: not found
    } cases[] = {
        {"abcdefghijklmn", 1},
        {"ABCDEFGHIJKLM", 3},
        {"ABCDEFGHIJKLMNO", -1},   // longer than any tag can be
        {"ABCDEFGHIJKL", -1},
        {"HAND", 2},
        {"HANDS", -1},
        {"HAN", -1},
    };
    for (const auto& c : cases) {
        // Each probe starts from a cleared tag, so a vertex left over from an earlier look-up
        // cannot make a miss look like a hit.
        zms_tag t = {};
        int found = mesh_find_tag(&mesh, c.name, &t);
        EXPECT_EQ(found ? t.vertex : -1, c.vertex) << "mesh " << c.name;
        t = {};
        found = zan_find_tag(&anim, c.name, &t);
        EXPECT_EQ(found ? t.vertex : -1, c.vertex) << "animation " << c.name;
    }
}

TEST_F(Meshes, AnimationsOfBothVersionsRoundTrip)
{
    // Versions 2 and 3 share everything checked here except events, which only version 3 carries.
    for (int version : {2, 3}) {
        fmt_anim src = anim_make(version, 3, 5);
        // Clips are given as name, first frame, frame count and clip byte. Each end_time is the
        // time of its last frame: WALK ends at frame 0 + 3 - 1 = 2, i.e. 2 * 6554, and RUNNING8
        // ends at frame 2 + 3 - 1 = 4, i.e. 4 * 6554.
        src.clips = {{"WALK", 0, 3, 1}, {"RUNNING8", 2, 3, 200}};
        src.tags = {mesh_tag("HEAD", 2)};
        // The second field is the event's type, read back as events[1].type == 2.
        zan_event e = {3, 1, "STEP"};
        zan_event other = {4, 2, "NOTE"};
        src.events = {e, other};
        ASSERT_TRUE(load_anim(fmt_zan_bytes(src))) << version;
        EXPECT_EQ(anim.clip_count, 2);
        EXPECT_EQ(anim.frame_count, 5);
        EXPECT_EQ(anim.vertex_count, 3);
        EXPECT_EQ(anim.frame_times[4], 4 * 6554);
        EXPECT_EQ(anim.frames[(4 * 3 + 2) * 3 + 1], 4 * 1000 + 2 * 10 + 1);
        EXPECT_STREQ(anim.clips[1].name, "RUNNING");   // 8 bytes in the file, 7 kept
        EXPECT_EQ(anim.clips[1].end_time, 4 * 6554);
        EXPECT_EQ(anim.clips[1].clip_byte, 200u);
        EXPECT_EQ(anim.clips[0].end_time, 2 * 6554);
        EXPECT_EQ(zan_find_clip(&anim, "walk"), 0);
        EXPECT_EQ(zan_find_clip(&anim, "running"), 1);
        // Only the 7 kept characters name the clip, so the file's full 8-byte spelling finds
        // nothing.
        EXPECT_EQ(zan_find_clip(&anim, "RUNNING8"), -1);
        zms_tag t;
        EXPECT_TRUE(zan_find_tag(&anim, "head", &t));
        EXPECT_EQ(t.vertex, 2);
        if (version == 3) {
            ASSERT_EQ(anim.event_count, 2);
            EXPECT_STREQ(anim.events[0].sound, "STEP");
            EXPECT_EQ(anim.events[1].type, 2);
        } else {
            EXPECT_EQ(anim.event_count, 0);
            EXPECT_EQ(anim.events, nullptr);
        }
        zan_free(&anim);
        EXPECT_TRUE(test_all_zero(&anim, sizeof anim));
    }
}

TEST_F(Meshes, Version2TagOffsetOfA16ByteHeaderReadsTwoBytesEarlier)
{
    fmt_anim src = anim_make(2, 2, 2);
    src.tags = {mesh_tag("TIP", 1)};
    fmt_bytes b = fmt_zan_bytes(src);
    // Tags sit right behind the frames at 14 + 16C + 4F + 12FV; the offset says 16 + ...
    uint32_t body = 16 * 1 + 4 * 2 + 12 * 2 * 2;
    // With one clip, two frames and two vertices the body is 16 + 8 + 48 = 72, so the writer
    // places the tags at 86.
    ASSERT_EQ(asset_u32(b.data() + 10), 14 + body);
    // Rewritten as 88, the offset still finds the tag, because a version-2 file's offset is read
    // two bytes earlier.
    fmt_put_u32(b, 10, 16 + body);
    ASSERT_TRUE(load_anim(b));
    EXPECT_STREQ(anim.tags[0].name, "TIP");
    zan_free(&anim);
    // The same offset in a version-3 file is used as written.
    src.version = 3;
    b = fmt_zan_bytes(src);
    uint32_t at = asset_u32(b.data() + 10);
    // Two filler bytes are inserted where the tags were and the offset is moved past them, so the
    // tag loads only if version 3 takes the offset exactly as written.
    b.insert(b.begin() + at, 2, 0xEE);
    fmt_put_u32(b, 10, at + 2);
    ASSERT_TRUE(load_anim(b));
    EXPECT_STREQ(anim.tags[0].name, "TIP");
}

TEST_F(Meshes, MalformedAnimationsAreRefusedWhole)
{
    // Every case starts from a good version-3 file with two vertices, four frames, one tag and one
    // event. Header fields are little-endian: byte 4 is the clip count (0 and 9 are refused),
    // bytes 6 to 7 the frame count (513 is refused), bytes 8 to 9 the vertex count (0 and 4097 are
    // refused), and the word at 10 the tag offset. The clip table starts at 20, where +8 is the
    // first frame and +10 the frame count.
    struct {
        const char* what;
        void (*spoil)(fmt_anim&, fmt_bytes&);
    } cases[] = {
        {"no clips", [](fmt_anim&, fmt_bytes& b) { b[4] = 0; }},
        {"nine clips", [](fmt_anim&, fmt_bytes& b) { b[4] = 9; }},
        {"513 frames", [](fmt_anim&, fmt_bytes& b) { b[6] = 0x01; b[7] = 0x02; }},
        {"no vertices", [](fmt_anim&, fmt_bytes& b) { b[8] = 0; b[9] = 0; }},
        {"4097 vertices", [](fmt_anim&, fmt_bytes& b) { b[8] = 0x01; b[9] = 0x10; }},
        {"clip of one frame", [](fmt_anim&, fmt_bytes& b) { b[20 + 10] = 1; }},
        {"clip past the frames", [](fmt_anim&, fmt_bytes& b) { b[20 + 8] = 3; }},
        {"clip range wrapping 16 bits",
         [](fmt_anim&, fmt_bytes& b) { b[20 + 8] = 0xFF; b[20 + 9] = 0xFF; b[20 + 10] = 2; }},
        {"short frames", [](fmt_anim&, fmt_bytes& b) { b.resize(60); }},
        {"tags past the end", [](fmt_anim&, fmt_bytes& b) { fmt_put_u32(b, 10, (uint32_t)b.size() - 4); }},
        {"tag on a missing vertex", [](fmt_anim&, fmt_bytes& b) { b[asset_u32(b.data() + 10) + 14] = 2; }},
        {"events past the end", [](fmt_anim&, fmt_bytes& b) { b[18] = 50; }},
        {"bad magic", [](fmt_anim&, fmt_bytes& b) { b[3] = '4'; }},
    };
    for (const auto& c : cases) {
        fmt_anim src = anim_make(3, 2, 4);
        src.tags = {mesh_tag("TIP", 1)};
        src.events = {zan_event{1, 1, "STEP"}};
        fmt_bytes b = fmt_zan_bytes(src);
        c.spoil(src, b);
        EXPECT_FALSE(load_anim(b)) << c.what;
        // A refused animation leaves no part of itself behind in the record.
        EXPECT_TRUE(test_all_zero(&anim, sizeof anim)) << c.what;
    }
}

TEST_F(Meshes, EventSoundNamesUseAllTwelveBytes)
{
    fmt_anim src = anim_make(3, 1, 2);
    // The sound field is zeroed and then filled with exactly 12 bytes, so no terminator follows
    // them.
    zan_event full = {0, 1, {}};
    memcpy(full.sound, "ABCDEFGHIJKL", 12);   // 12 bytes, no terminator in the file
    src.events = {full, zan_event{1, 1, "STEP"}};
    ASSERT_TRUE(load_anim(fmt_zan_bytes(src)));
    EXPECT_EQ(memcmp(anim.events[0].sound, "ABCDEFGHIJKL", 12), 0);
    // One byte longer than ZAN_EVENT_NAME, which leaves room for a terminator after a full-length
    // name.
    char name[ZAN_EVENT_NAME + 1];
    zan_event_name(&anim.events[0], name);
    EXPECT_STREQ(name, "ABCDEFGHIJKL");
    zan_event_name(&anim.events[1], name);
    EXPECT_STREQ(name, "STEP");
}

// Loading the ANIMS folder fetches each event's sound by its whole name: a 12-character name
// reads its own file, not the one named by its first 11 characters.
TEST_F(Meshes, AnimsFolderFetchesTheSoundOfTheWholeTwelveCharacterName)
{
    put("ASSTS/CHAR/MAN/MAN.ZMS", fmt_zms_bytes(mesh_quad()));
    fmt_anim walk = anim_make(3, 4, 3);
    zan_event e = {1, 1, {}};
    memcpy(e.sound, "ABCDEFGHIJKL", 12);
    walk.events = {e};
    put("ASSTS/CHAR/MAN/ANIMS/WALK.ZAN", fmt_zan_bytes(walk));
    // The decoy named by the first 11 characters holds 40 samples and the right file holds 100, so
    // the sample's length shows which file was read.
    put("ASSTS/SOUND/ABCDEFGHIJK.WAV", fmt_wav_bytes(std::vector<uint8_t>(40, 128), 22050));
    put("ASSTS/SOUND/ABCDEFGHIJKL.WAV", fmt_wav_bytes(std::vector<uint8_t>(100, 128), 22050));
    // Emptying the sound cache first means the counts below reflect only this load.
    snd_cache_free();
    ASSERT_TRUE(zms_load("ASSTS\\CHAR\\MAN\\MAN.ZMS", &mesh));
    ASSERT_TRUE(zms_load_anims("ASSTS\\CHAR\\MAN\\MAN.ZMS", &mesh));
    EXPECT_EQ(snd_cache_count(), 1);
    const sound_sample* s = snd_cache_get("ABCDEFGHIJKL");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->length, 100u);
    // Looking the sound up does not add it to the cache a second time.
    EXPECT_EQ(snd_cache_count(), 1);   // found again, not loaded a second time
    snd_cache_free();
}

TEST_F(Meshes, GlobalClipNumbersRunAcrossAnimations)
{
    // The clip counts are 2, 0 and 3, so global numbers 0 to 1 fall in a, none in b, and 2 to 4 in
    // c; 5 is past the end.
    zan_anim a = {}, b = {}, c = {};
    a.clip_count = 2;
    c.clip_count = 3;
    mesh.zan[0] = &a;
    mesh.zan[1] = &b;
    mesh.zan[2] = &c;
    mesh.zan_count = 3;
    int k = -1, clip = -1;
    EXPECT_TRUE(mesh_select_clip(&mesh, 2, &k, &clip));
    EXPECT_EQ(k, 2);
    EXPECT_EQ(clip, 0);
    EXPECT_EQ(mesh.active_zan, &c);
    EXPECT_TRUE(mesh_select_clip(&mesh, 1, &k, &clip));
    EXPECT_EQ(k, 0);
    EXPECT_EQ(clip, 1);
    // On failure k is left unchanged and active_zan stays at a, from the previous successful call.
    EXPECT_FALSE(mesh_select_clip(&mesh, 5, &k, &clip));
    EXPECT_EQ(k, 0);
    EXPECT_EQ(mesh.active_zan, &a);
    EXPECT_FALSE(mesh_select_clip(&mesh, -1, &k, &clip));
    // The mesh points at these stack records, so it is cleared before TearDown's mesh_free can see
    // them.
    memset(&mesh, 0, sizeof mesh);
}

TEST_F(Meshes, AnimsFolderLoadsMatchingFilesAndTheirSounds)
{
    fmt_mesh src = mesh_quad();
    src.normals.clear();
    put("ASSTS/CHAR/MAN/MAN.ZMS", fmt_zms_bytes(src));
    fmt_anim walk = anim_make(3, 4, 3);
    walk.events = {zan_event{1, 1, "STEP"}, zan_event{2, 2, "IGNORED"}};
    put("ASSTS/CHAR/MAN/ANIMS/A_WALK.ZAN", fmt_zan_bytes(walk));
    // B_BAD holds only a magic and fails to parse, and C_SMALL has 3 vertices against the mesh's
    // 4; both are skipped, leaving A_WALK and D_IDLE.
    put("ASSTS/CHAR/MAN/ANIMS/B_BAD.ZAN", {'Z', 'A', 'N', '3'});
    put("ASSTS/CHAR/MAN/ANIMS/C_SMALL.ZAN", fmt_zan_bytes(anim_make(2, 3, 2)));
    put("ASSTS/CHAR/MAN/ANIMS/D_IDLE.ZAN", fmt_zan_bytes(anim_make(2, 4, 2)));
    std::vector<uint8_t> pcm(100, 128);
    put("ASSTS/SOUND/STEP.WAV", fmt_wav_bytes(pcm, 22050));
    snd_cache_free();
    ASSERT_TRUE(zms_load("ASSTS\\CHAR\\MAN\\MAN.ZMS", &mesh));
    console_reset("test");
    ASSERT_TRUE(zms_load_anims("ASSTS\\CHAR\\MAN\\MAN.ZMS", &mesh));
    EXPECT_EQ(mesh.zan_count, 2);
    EXPECT_EQ(mesh.active_zan, mesh.zan[0]);
    // Two frames is D_IDLE's count (WALK has three), so D_IDLE is the second animation.
    EXPECT_EQ(mesh.zan[1]->frame_count, 2);
    EXPECT_TRUE(logged("ANIM: failed to parse B_BAD.ZAN"));
    EXPECT_TRUE(logged("ANIM: C_SMALL.ZAN rejected - verts 3 != mesh 4"));
    EXPECT_TRUE(logged("ANIM: loaded 2 ZAN file(s) from ASSTS\\CHAR\\MAN\\ANIMS"));
    EXPECT_EQ(snd_cache_count(), 1);
    ASSERT_NE(mesh.pose, nullptr);
    // The pose starts from the mesh's own vertices: vertex 3's z is the quad's -131072.
    EXPECT_EQ(mesh.pose[3].z, -131072);
    EXPECT_EQ(mesh.pose_normals[2].y, 65536);   // no normals in the mesh: straight up
    int k, clip;
    // WALK has one clip (number 0), so global clip 1 falls in the second animation and k is 1.
    EXPECT_TRUE(mesh_select_clip(&mesh, 1, &k, &clip));
    EXPECT_EQ(k, 1);
    // Loading again releases what was there first.
    ASSERT_TRUE(zms_load_anims("ASSTS\\CHAR\\MAN\\MAN.ZMS", &mesh));
    EXPECT_EQ(mesh.zan_count, 2);
    snd_cache_free();
}

TEST_F(Meshes, NoAnimsFolderLogsAndKeepsNoPose)
{
    put("BOX.ZMS", fmt_zms_bytes(mesh_quad()));
    ASSERT_TRUE(zms_load("BOX.ZMS", &mesh));
    EXPECT_FALSE(zms_load_anims("BOX.ZMS", &mesh));
    // The mesh path has no folder, so the ANIMS folder is looked for beside it as .\ANIMS.
    EXPECT_TRUE(logged("ANIM: no ZAN files loaded from .\\ANIMS"));
    EXPECT_EQ(mesh.pose, nullptr);
    // A null path is refused.
    EXPECT_FALSE(zms_load_anims(nullptr, &mesh));
}

// An ANIMS folder that cannot be listed (a disk error) is named with why, never taken for an
// empty one.
TEST_F(Meshes, AnAnimsFolderThatCannotBeListedIsNamed)
{
    put("ASSTS/CHAR/MAN/MAN.ZMS", fmt_zms_bytes(mesh_quad()));
    put("ASSTS/CHAR/MAN/ANIMS/WALK.ZAN", fmt_zan_bytes(anim_make(3, 4, 3)));
    ASSERT_TRUE(zms_load("ASSTS\\CHAR\\MAN\\MAN.ZMS", &mesh));
    int ok = 0;
    std::string said =
        failing_opendir_said(EIO, [&] { ok = zms_load_anims("ASSTS\\CHAR\\MAN\\MAN.ZMS", &mesh); });
    EXPECT_FALSE(ok);
    // A listing that fails loads nothing and reports failure, even though WALK.ZAN exists on disk.
    EXPECT_EQ(mesh.zan_count, 0);
    EXPECT_NE(said.find(std::string("ASSTS\\CHAR\\MAN\\ANIMS: not listed, ") + strerror(EIO) + "\n"),
              std::string::npos)
        << said;
}

// The ANIMS folder's scan takes a link for what it leads to: a linked file loads, a linked
// folder is scanned, and a link to a folder (the scan's own, under a file's name), one leading
// round to itself or a dangling one is passed over.
TEST_F(Meshes, AnimsScanTakesALinkForWhatItLeadsTo)
{
    struct {
        const char* what;
        const char* link;   // both below the root
        const char* target;
        int count;          // animations loaded, and the first one's frames
        int frames;
    } cases[] = {
        {"linked file", "ASSTS/CHAR/MAN/ANIMS/WALK.ZAN", "STORE/WALK.ZAN", 1, 3},
        {"linked folder", "ASSTS/CHAR/MAN/ANIMS", "STORE/ANIMS", 1, 2},
        {"folder leading up", "ASSTS/CHAR/MAN/ANIMS/UP.ZAN", "ASSTS/CHAR/MAN/ANIMS", 0, 0},
        {"file leading to itself", "ASSTS/CHAR/MAN/ANIMS/SELF.ZAN", "ASSTS/CHAR/MAN/ANIMS/SELF.ZAN", 0, 0},
        {"dangling file", "ASSTS/CHAR/MAN/ANIMS/GONE.ZAN", "STORE/NONE.ZAN", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case frees the last mesh and rebuilds the tree from nothing, so only this case's
        // link is present.
        mesh_free(&mesh);
        clear();
        put("ASSTS/CHAR/MAN/MAN.ZMS", fmt_zms_bytes(mesh_quad()));
        put("STORE/WALK.ZAN", fmt_zan_bytes(anim_make(3, 4, 3)));
        put("STORE/ANIMS/RUN.ZAN", fmt_zan_bytes(anim_make(2, 4, 2)));
        put_link(c.link, c.target);
        ASSERT_TRUE(zms_load("ASSTS\\CHAR\\MAN\\MAN.ZMS", &mesh));
        // The call reports success exactly when at least one animation loaded.
        EXPECT_EQ(zms_load_anims("ASSTS\\CHAR\\MAN\\MAN.ZMS", &mesh), c.count != 0);
        ASSERT_EQ(mesh.zan_count, c.count);
        if (c.count != 0) {
            EXPECT_EQ(mesh.zan[0]->frame_count, c.frames);
        }
    }
}
