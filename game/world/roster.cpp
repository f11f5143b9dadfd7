// roster.cpp -- reads the roster file PLAYERS.VDB: the full squads of every club of the world.
#include "game/world/roster.h"

#include <cstdio>
#include <cstring>

#include "engine/assets/assetio.h"
#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "platform/dos/dosfile.h"

// Decodes the 16-byte header: four magic bytes, then the version, club count and squad size as
// 32-bit fields read by asset_u32 at offsets 4, 8 and 12.
static void roster_get_header(const uint8_t* b, zv_roster_header* h)
{
    memcpy(h->magic, b, 4);
    h->version = asset_u32(b + 4);
    h->clubs = asset_u32(b + 8);
    h->players_per_club = asset_u32(b + 12);
}

// Decodes one 32-byte record: five single bytes, the SKILL_COUNT skill bytes from offset 5, and
// the 20-byte name from offset 12, copied whole and not terminated here; roster_player terminates
// it.
static void roster_get_record(const uint8_t* b, zv_roster_record* r)
{
    r->shirt = b[0];
    r->position = b[1];
    r->age = b[2];
    r->skin_tone = b[3];
    r->hair_colour = b[4];
    memcpy(r->skills, b + 5, SKILL_COUNT);
    memcpy(r->name, b + 12, sizeof(r->name));
}

// Writes the header fields the loader checks, so a file written for a world of this club count
// passes the magic, version, squad-size and club-count tests.
void zv_roster_put_header(uint8_t out[ROSTER_HEADER_BYTES], uint32_t clubs)
{
    memcpy(out, "VPL1", 4);
    asset_put_u32(out + 4, ROSTER_VERSION);
    asset_put_u32(out + 8, clubs);
    asset_put_u32(out + 12, SQUAD_SIZE);
}

void zv_roster_put_record(uint8_t out[ROSTER_RECORD_BYTES], const zv_player* p)
{
    out[0] = p->shirt;
    out[1] = p->position;
    out[2] = p->age;
    out[3] = p->skin_tone;
    out[4] = p->hair_colour;
    memcpy(out + 5, p->skills, SKILL_COUNT);
    // The whole 20-byte name field is zeroed first and at most 19 characters are copied, so the
    // stored name is always terminated and its trailing bytes are zero.
    memset(out + 12, 0, 20);
    memcpy(out + 12, p->name, strnlen(p->name, 19));
}

// One player from its record: out-of-range bytes clamped, condition and price derived.
static void roster_player(const zv_roster_record* r, int32_t club_id, int slot, zv_player* p)
{
    memset(p, 0, sizeof(*p));
    p->shirt = r->shirt;
    // Bytes outside the ranges zv_player promises are replaced: position above 3 becomes
    // midfielder, age outside 16..45 becomes 24, skin or hair above 2 becomes 0.
    p->position = r->position > 3 ? POS_MIDFIELDER : r->position;
    p->age = (r->age < 16 || r->age > 45) ? 24 : r->age;
    p->skin_tone = r->skin_tone > 2 ? 0 : r->skin_tone;
    p->hair_colour = r->hair_colour > 2 ? 0 : r->hair_colour;
    unsigned s = 0;
    for (int k = 0; k < SKILL_COUNT; k++) {
        uint8_t v = r->skills[k];
        // 0 reads as 1 and anything above 7 as 7, so each skill lies in 1..7 and the sum s in
        // 7..49.
        p->skills[k] = v == 0 ? 1 : (v > 7 ? 7 : v);
        s += p->skills[k];
    }
    memcpy(p->name, r->name, sizeof(p->name));
    // The record's name may fill all 20 bytes, so the last byte is forced to zero.
    p->name[19] = 0;

    // Seeded from club id, slot and position, so the same file gives the same form and temperament
    // on every load; club 2, slot 3, defender hashes 262 + 159 + 19 = 440.
    uint32_t h = lowbias32(static_cast<uint32_t>(club_id) * 131u + 53u * static_cast<uint32_t>(slot) +
                           p->position * 19u);
    // Form lies in 72..91, taken from the bits of h above the fifth.
    p->form = static_cast<uint8_t>(72 + (h >> 5) % 20u);
    p->fitness = 100;
    int base = p->position == POS_GOALKEEPER ? 2 : (p->position == POS_DEFENDER ? 4 : 3);
    // Temperament spans base - 1 to base + 2: goalkeepers 1..4, defenders 3..6, the rest 2..5.
    p->temperament = static_cast<uint8_t>(base + static_cast<int>(h % 4u) - 1);
    // With s at most 49 the value peaks at 18 * 49 * 49 = 43218 and fits in 16 bits; s = 28 prices
    // 14112 and pays a wage of 2 * 28 + 5 = 61.
    p->value = static_cast<uint16_t>(18u * s * s);
    p->wage = static_cast<uint16_t>(2u * s + 5u);
}

// A roster that is there but cannot be used is named with the reason; the world then
// generates its squads as it does without the file.
static int roster_refuse(FILE* f, const char* path, const char* reason)
{
    // Closes the file, so every refusal returns with nothing left open.
    fclose(f);
    console_report("%s: not used, %s", path, reason);
    return 0;
}

int zv_players_vdb_load(zv_world* w, const char* path)
{
    if (!w || !w->clubs || !path || w->n_clubs <= 0 || w->n_clubs > MAX_CLUBS)
        return 0;
    // Every club of a full world; a larger file is refused unread.
    FILE* f = dos_fopen_limited(path, ROSTER_HEADER_BYTES + (long)MAX_CLUBS * ROSTER_CLUB_BYTES,
                                nullptr);
    if (!f)
        return 0;

    uint8_t buf[ROSTER_CLUB_BYTES];
    zv_roster_header hdr;
    // buf holds one whole squad; the header reuses its first 16 bytes.
    if (fread(buf, 1, ROSTER_HEADER_BYTES, f) != ROSTER_HEADER_BYTES)
        return roster_refuse(f, path, "too short for its header");
    roster_get_header(buf, &hdr);
    uint32_t clubs = static_cast<uint32_t>(w->n_clubs);
    if (memcmp(hdr.magic, "VPL1", 4) != 0)
        return roster_refuse(f, path, "not a roster file");
    if (hdr.version != ROSTER_VERSION || hdr.players_per_club != SQUAD_SIZE)
        return roster_refuse(f, path, "another version of the roster file");
    // The squads are matched to clubs by position in the file, so the club count must equal the
    // world's exactly.
    if (hdr.clubs != clubs)
        return roster_refuse(f, path, "made for a world with another number of clubs");

    // A body too short for every club is rejected before any squad is touched, so a truncated
    // file never leaves the world half from the file and half generated.
    long body = static_cast<long>(clubs) * ROSTER_CLUB_BYTES;
    // The remaining size is measured by seeking to the end and back; a failed ftell or fseek
    // counts as a short body.
    long start = ftell(f);
    if (start < 0 || fseek(f, 0, SEEK_END) != 0 || ftell(f) - start < body ||
        fseek(f, start, SEEK_SET) != 0)
        return roster_refuse(f, path, "too short for every club's squad");

    for (int i = 0; i < w->n_clubs; i++) {
        // A read failing here, past the size check, returns 0 while the clubs before this one keep
        // the squads already read.
        if (fread(buf, 1, ROSTER_CLUB_BYTES, f) != ROSTER_CLUB_BYTES)
            return roster_refuse(f, path, "unreadable");
        zv_club* c = &w->clubs[i];
        for (int j = 0; j < SQUAD_SIZE; j++) {
            zv_roster_record r;
            roster_get_record(buf + j * ROSTER_RECORD_BYTES, &r);
            // Record j fills squad slot j; the club's id, not its index, seeds the derived values.
            roster_player(&r, c->id, j, &c->players[j]);
        }
        // The count is set to a full squad whatever the club held before.
        c->player_count = SQUAD_SIZE;
        // Progress is reported every 1024 clubs and at the last one, moving from 46 to 66; 2048 of
        // 4096 clubs reports 46 + 20 * 2048 / 4096 = 56.
        if (i % 1024 == 1023 || i == w->n_clubs - 1) {
            char detail[48];
            snprintf(detail, sizeof(detail), "PLAYERS.VDB (%d / %d Squads)", i + 1, w->n_clubs);
            engine_report_progress(46 + 20 * (i + 1) / w->n_clubs, "Loading Player Rosters", detail);
        }
    }
    fclose(f);
    return 1;
}

int zv_world_load_players(zv_world* w, const char* path)
{
    // The same argument checks as the loader, except the capacity bound, which the loader applies
    // itself.
    if (!w || !w->clubs || !path || w->n_clubs <= 0)
        return 0;
    return zv_players_vdb_load(w, path);
}
