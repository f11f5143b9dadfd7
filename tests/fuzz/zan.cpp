// zan.cpp -- fuzzes the ZAN vertex-animation loader.
#include "engine/assets/zan.h"
#include "engine/assets/assetio.h"
#include "tests/fuzz/fuzz_file.h"
#include "tests/support/file_bytes.h"

#include <cstring>

// zan_load reads from a path, so the input is first written to a file; a null name means that
// write failed, and the input is skipped with nothing checked.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* name = fuzz_write_file("zan", data, size);
    if (!name)
        return 0;
    zan_anim anim;
    // Filling the record with 0x5A first lets the checks below tell whether the loader cleared it,
    // since any byte it leaves alone stays non-zero.
    memset(&anim, 0x5A, sizeof anim);
    if (!zan_load(name, &anim)) {
        // A refused file must leave the record all zero, so no stale pointer or count survives a
        // failed load.
        if (!test_all_zero(&anim, sizeof anim))
            __builtin_trap();
        return 0;
    }
    if (anim.clip_count < 1 || anim.clip_count > 8 || anim.frame_count < 1 || anim.frame_count > 512 ||
        anim.vertex_count < 1 || anim.vertex_count > 4096)
        __builtin_trap();
    for (int c = 0; c < anim.clip_count; c++) {
        const zan_clip* clip = &anim.clips[c];
        // last is the clip's final frame index: a clip with first_frame 3 and frame_count 4 gives
        // 6, which must be below anim.frame_count and whose time must equal end_time; name[7] must
        // be the terminator.
        int last = clip->first_frame + clip->frame_count - 1;
        if (clip->frame_count < 2 || last >= anim.frame_count || clip->end_time != anim.frame_times[last] ||
            clip->name[7] != 0)
            __builtin_trap();
    }
    // Tag and sound names fill their fields or end early; each is found or read back whole.
    for (int t = 0; t < anim.tag_count; t++) {
        if (anim.tags[t].vertex >= anim.vertex_count)
            __builtin_trap();
        // The extra zeroed byte keeps the copy terminated when a name fills all ZMS_TAG_NAME
        // bytes.
        char name[ZMS_TAG_NAME + 1] = {};
        memcpy(name, anim.tags[t].name, ZMS_TAG_NAME);
        zms_tag tag;
        if (!zan_find_tag(&anim, name, &tag) || !asset_field_equal(tag.name, ZMS_TAG_NAME, name))
            __builtin_trap();
    }
    for (int e = 0; e < anim.event_count; e++) {
        char name[ZAN_EVENT_NAME + 1];
        zan_event_name(&anim.events[e], name);
        if (strncmp(name, anim.events[e].sound, ZAN_EVENT_NAME) != 0)
            __builtin_trap();
    }
    // The last position of the last frame is readable.
    volatile int32_t last = anim.frames[(size_t)anim.frame_count * anim.vertex_count * 3 - 1];
    (void)last;
    // The result is unused; the look-up only has to stay inside the clips.
    zan_find_clip(&anim, "WALK");
    zan_free(&anim);
    // zan_free must leave the record all zero again, as a refused load does.
    if (!test_all_zero(&anim, sizeof anim))
        __builtin_trap();
    return 0;
}
