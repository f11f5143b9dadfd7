// Node-animation tracks: the playhead bounded by loop, ping-pong and once, the key pair and
// its factor at the ends of the track, and slots beyond the scene's instances left alone;
// vertex-animation transitions and clip events that play sounds by their whole name.
#include <gtest/gtest.h>

#include "engine/render3d/world/scene.h"
#include <cstdlib>
#include <cstring>

#include "engine/assets/entity/anim.h"
#include "engine/assets/entity/cache.h"
#include "engine/assets/entity/ent.h"
#include "engine/assets/zan.h"
#include "engine/math/fixed.h"
#include "engine/sound/mixer.h"
#include "tests/support/asset_tree.h"
#include "tools/assetfmt.h"

static const int32_t ONE = FX_ONE;

TEST(NodeAnim, PlayheadBoundsByMode)
{
    struct Case {
        const char* what;
        int32_t mode, time, speed;
        int8_t dir;
        int32_t want_time;
        int8_t want_dir;
        int32_t want_state;
    } cases[] = {
        {"loop wraps", ANIM_LOOP, ONE * 7 / 4, ONE, 1, ONE / 4, 1, ANIM_PLAYING},
        {"loop backward", ANIM_LOOP, ONE / 4, -ONE, 1, ONE * 7 / 4, 1, ANIM_PLAYING},
        {"ping-pong turns", ANIM_PINGPONG, ONE * 7 / 4, ONE, 1, 2 * ONE, -1, ANIM_PLAYING},
        {"ping-pong floor", ANIM_PINGPONG, ONE / 4, ONE, -1, 0, 1, ANIM_PLAYING},
        {"once stops", 0, ONE * 7 / 4, ONE, 1, 2 * ONE, 1, ANIM_STOPPED},
    };
    for (const Case& c : cases) {
        int32_t t = c.time, state = ANIM_PLAYING;
        int8_t dir = c.dir;
        anim_advance(&t, &dir, &state, c.mode, c.speed, 2 * ONE, ONE / 2);
        EXPECT_EQ(t, c.want_time) << c.what;
        EXPECT_EQ(dir, c.want_dir) << c.what;
        EXPECT_EQ(state, c.want_state) << c.what;
    }
}

TEST(NodeAnim, PosesBetweenKeysAndOnlyInsideTheScene)
{
    anim_slots_clear();
    static const node_key keys[3] = {
        {ONE / 2, 0, 0, 0, 0, 0, 0, 0, ONE},
        {ONE, 10 * ONE, 0, 0, 0, 0, 0, 0, 2 * ONE},
        {ONE, 20 * ONE, 0, 0, 0, 0, 0, 0, 3 * ONE},   // same time as the key before
    };
    node_anim_clip clip = {keys, 3, 2 * ONE};
    scene_block* scene = scene_get();
    scene->mesh_count = 1;
    nodeanim_play(0, &clip, 0, ONE);
    nodeanim_play(1, &clip, 0, ONE);
    nodeanim_update(ONE / 4, scene);   // before the first key: f = 0
    EXPECT_EQ(scene->meshes[0].position.x, 0);
    EXPECT_EQ(scene->meshes[0].position.w, ONE);
    EXPECT_EQ(scene->meshes[0].mesh.scale, ONE);
    nodeanim_update(ONE / 2, scene);   // 0.75: halfway between keys 0 and 1
    EXPECT_EQ(scene->meshes[0].position.x, 5 * ONE);
    nodeanim_update(2 * ONE, scene);   // the end: the last pair has equal times, so f = 0
    EXPECT_EQ(scene->meshes[0].position.x, 10 * ONE);
    EXPECT_EQ(scene->meshes[0].mesh.scale, 2 * ONE);
    EXPECT_EQ(nodeanim_is_done(0), 1);
    EXPECT_EQ(nodeanim_get(1)->time, 0);   // beyond mesh_count: not advanced
    EXPECT_EQ(nodeanim_is_done(600), 1);
    scene->mesh_count = 0;
    anim_slots_clear();
}

TEST(VertexAnim, TransitionBlendsFromTheSnapshotThenLetsTheNewPoseStand)
{
    anim_slots_clear();
    static int32_t times[2] = {0, ONE};
    static int32_t frames[6] = {0, 0, 0, 0, 0, 0};
    static zan_anim anim;
    anim.clips[0] = {"WALK", 0, 2, ONE, 0};
    anim.frame_times = times;
    anim.frames = frames;
    anim.clip_count = 1;
    anim.frame_count = 2;
    anim.vertex_count = 1;
    vec4 vertex = {0, 0, 0, ONE}, pose = {4 * ONE, 0, 0, ONE};
    scene_block* scene = scene_get();
    scene->mesh_count = 1;
    zms_mesh* mesh = &scene->meshes[0].mesh;
    memset(mesh, 0, sizeof *mesh);
    mesh->vertex_count = 1;
    mesh->vertices = &vertex;
    mesh->pose = &pose;
    mesh->zan[0] = &anim;
    mesh->zan_count = 1;
    vanim_play_trans(0, 0, ANIM_LOOP, 0, ONE / 2, scene);
    ASSERT_NE(mesh->trans_snapshot, nullptr);
    const int32_t want[5] = {3 * ONE, 2 * ONE, ONE, 0, 0};
    for (int k = 0; k < 5; k++) {
        vanim_update(ONE / 8, scene);
        EXPECT_EQ(pose.x, want[k]) << k;
    }
    EXPECT_EQ(vanim_get(0)->blend_duration, 0);
    free(mesh->trans_snapshot);
    memset(mesh, 0, sizeof *mesh);
    scene->mesh_count = 0;
    anim_slots_clear();
}

// A one-triangle mesh with one animation of three frames a quarter second apart, whose
// events on frames 0 and 1 name a sound with all 12 bytes of their field.
class EventSounds : public AssetTree {
  protected:
    zms_mesh mesh = {};
    void SetUp() override
    {
        AssetTree::SetUp();
        fmt_mesh m;
        m.positions = {0, 0, 0, ONE, 0, 0, 0, ONE, 0};
        m.indices = {0, 1, 2};
        m.submeshes = {{0, 3, 0, 0}};
        put("ASSTS/MESH/M/M.ZMS", fmt_zms_bytes(m));
        fmt_anim a;
        a.vertex_count = 3;
        a.times = {0, ONE / 4, ONE / 2};
        a.frames.assign(3 * 3 * 3, 0);
        a.clips = {{"WALK", 0, 3, 0}};
        for (uint16_t frame : {0, 1}) {
            zan_event e = {frame, 1, {}};
            memcpy(e.sound, "ABCDEFGHIJKL", 12);
            a.events.push_back(e);
        }
        put("ASSTS/MESH/M/ANIMS/WALK.ZAN", fmt_zan_bytes(a));
        // The file its first 11 characters name, with other samples.
        put("ASSTS/SOUND/ABCDEFGHIJK.WAV", fmt_wav_bytes(std::vector<uint8_t>(40, 128), 22050));
        snd_cache_free();
        anim_slots_clear();
        ent_reset_all();
    }
    void TearDown() override
    {
        ent_reset_all();
        anim_slots_clear();
        voice_stop_all();
        snd_cache_free();
        mesh_free(&mesh);
        AssetTree::TearDown();
    }
    int load(zms_mesh* into)
    {
        const char* path = "ASSTS\\MESH\\M\\M.ZMS";
        return zms_load(path, into) && zms_load_anims(path, into);
    }
};

TEST_F(EventSounds, AMeshInstanceEventPlaysAndLogsTheWholeName)
{
    put("ASSTS/SOUND/ABCDEFGHIJKL.WAV", fmt_wav_bytes(std::vector<uint8_t>(100, 128), 22050));
    scene_block* scene = scene_get();
    zms_mesh* m = &scene->meshes[0].mesh;
    ASSERT_TRUE(load(m));
    scene->mesh_count = 1;
    vanim_play(0, 0, ANIM_LOOP, ONE);
    console_reset("test");
    vanim_update(ONE / 8, scene);   // the first frame: the event on local frame 0 fires
    EXPECT_TRUE(logged("Anim evt ABCDEFGHIJKL at 0 (local 0, "));
    const mixer_voice* v = voice_get(4);
    ASSERT_NE(v->sample, nullptr);
    EXPECT_EQ(v->sample->length, 100u);
    mesh_free(m);
    scene->mesh_count = 0;
}

TEST_F(EventSounds, AnEntityEventWhoseSoundIsMissingNamesIt)
{
    ASSERT_TRUE(load(&mesh));
    vec4 p = {0, 0, 0, ONE};
    int i = ent_spawn(1, &p, 0);
    ent_set_mesh(i, &mesh, ONE);
    ent_play_anim(i, 0, ANIM_LOOP, ONE);
    console_reset("test");
    ent_update_all(ONE / 4);   // frame 0 to frame 1: the event on local frame 1 fires
    EXPECT_TRUE(logged("Failed to load sound: ASSTS/SOUND/ABCDEFGHIJKL.WAV"));
    EXPECT_TRUE(logged("Ent evt ABCDEFGHIJKL triggered, but sound failed to load!"));
}
