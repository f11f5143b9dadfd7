// world_load.cpp -- reads the text world file WORLD.VDB, then the squads from the roster file
// beside it or, failing that, from squad completion.
#include "game/world/world.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "engine/core/engine.h"
#include "platform/dos/dosfile.h"

constexpr int LINE_MAX_CHARS = 255;
constexpr int MAX_FIELDS = 14; // the kind and the thirteen fields of a club or player line
constexpr int ROSTER_FOLDER_MAX = 243;
// The largest world file read: every confederation, nation, league, club and player the
// world holds, each on a line of the longest length read; a larger file is refused unread.
constexpr long WORLD_VDB_MAX =
    (long)(MAX_CONFEDS + MAX_NATIONS + MAX_LEAGUES + MAX_CLUBS * (1 + SQUAD_SIZE)) * (LINE_MAX_CHARS + 2);

static const char* world_load_reason = "";
static int world_load_missing;

const char* zv_world_load_error() { return world_load_reason; }

int zv_world_load_missing() { return world_load_missing; }

struct line_fields {
    const char* text[MAX_FIELDS];
    int len[MAX_FIELDS];
    int count;
};

// Splits at '|' into at most max fields; the last required field ends at its own '|', and
// whatever follows it is ignored.
static void split_fields(const char* line, int max, line_fields* f)
{
    f->count = 0;
    const char* p = line;
    while (f->count < max) {
        const char* bar = strchr(p, '|');
        f->text[f->count] = p;
        f->len[f->count] = bar ? static_cast<int>(bar - p) : static_cast<int>(strlen(p));
        f->count++;
        if (!bar)
            break;
        p = bar + 1;
    }
}

// Decimal with optional leading white space and sign; stops at the first non-digit; no digits
// reads 0. Saturates at the int range instead of overflowing.
static int32_t field_number(const char* s, int len)
{
    int i = 0;
    while (i < len && (s[i] == ' ' || s[i] == '\t' || s[i] == '\v' || s[i] == '\f'))
        i++;
    int neg = 0;
    if (i < len && (s[i] == '+' || s[i] == '-')) {
        neg = s[i] == '-';
        i++;
    }
    int64_t v = 0;
    for (; i < len && s[i] >= '0' && s[i] <= '9'; i++) {
        v = v * 10 + (s[i] - '0');
        if (v > static_cast<int64_t>(INT32_MAX) + 1)
            v = static_cast<int64_t>(INT32_MAX) + 1;
    }
    if (neg)
        v = -v;
    if (v > INT32_MAX)
        v = INT32_MAX;
    return static_cast<int32_t>(v);
}

static uint8_t field_byte(const char* s, int len)
{
    return static_cast<uint8_t>(static_cast<uint32_t>(field_number(s, len)));
}

// Copies a text field cut to width - 1 characters, always NUL-terminated.
static void field_text(char* dst, int width, const char* s, int len)
{
    int n = len < width - 1 ? len : width - 1;
    memcpy(dst, s, static_cast<size_t>(n));
    memset(dst + n, 0, static_cast<size_t>(width - n));
}

struct load_state {
    zv_world* w;
    int current; // index of the club the player lines join, -1 for none
};

static void load_confed(zv_world* w, const line_fields* f)
{
    if (w->n_confeds >= MAX_CONFEDS)
        return;
    zv_confed* c = &w->confeds[w->n_confeds++];
    c->id = field_number(f->text[1], f->len[1]);
    field_text(c->name, sizeof(c->name), f->text[2], f->len[2]);
    field_text(c->abbr, sizeof(c->abbr), f->text[3], f->len[3]);
}

static void load_nation(zv_world* w, const line_fields* f)
{
    if (w->n_nations >= MAX_NATIONS)
        return;
    zv_nation* n = &w->nations[w->n_nations++];
    n->id = field_number(f->text[1], f->len[1]);
    n->confed = field_number(f->text[2], f->len[2]);
    field_text(n->name, sizeof(n->name), f->text[3], f->len[3]);
    field_text(n->code, sizeof(n->code), f->text[4], f->len[4]);
    n->spare = field_number(f->text[5], f->len[5]);
}

static void load_league(zv_world* w, const line_fields* f)
{
    if (w->n_leagues >= MAX_LEAGUES)
        return;
    zv_league* l = &w->leagues[w->n_leagues++];
    l->id = field_number(f->text[1], f->len[1]);
    l->nation = field_number(f->text[2], f->len[2]);
    l->tier = field_number(f->text[3], f->len[3]);
    field_text(l->name, sizeof(l->name), f->text[4], f->len[4]);
}

static void load_club(load_state* st, const line_fields* f)
{
    zv_world* w = st->w;
    if (w->n_clubs >= MAX_CLUBS)
        return;
    int index = w->n_clubs++;
    zv_club* c = &w->clubs[index];
    memset(c, 0, sizeof(*c));
    c->id = field_number(f->text[1], f->len[1]);
    c->league = c->home_league = field_number(f->text[2], f->len[2]);
    field_text(c->abbr, sizeof(c->abbr), f->text[3], f->len[3]);
    field_text(c->name, sizeof(c->name), f->text[4], f->len[4]);
    for (int k = 0; k < 3; k++)
        c->home_kit[k] = field_byte(f->text[5 + k], f->len[5 + k]);
    for (int k = 0; k < 2; k++)
        c->away_kit[k] = field_byte(f->text[8 + k], f->len[8 + k]);
    // The remainder keeps the sign of the number: -1 stores 255, which reads as formation 0.
    c->formation = static_cast<uint8_t>(static_cast<uint32_t>(field_number(f->text[10], f->len[10]) % 5));
    c->reputation = field_byte(f->text[11], f->len[11]);
    c->wealth = field_number(f->text[12], f->len[12]);
    c->rating = field_byte(f->text[13], f->len[13]);
    st->current = index;

    int n = w->n_clubs;
    if (n % 1024 == 0) {
        char detail[48];
        snprintf(detail, sizeof(detail), "WORLD.VDB (%d Clubs Parsed)", n);
        int pct = 24 + n / 300;
        engine_report_progress(pct < 42 ? pct : 42, "Loading World Database", detail);
    }
}

static void load_player(load_state* st, const line_fields* f)
{
    zv_club* c = zv_world_club(st->w, st->current);
    if (!c || c->player_count > SQUAD_SIZE - 1)
        return;
    zv_player* p = &c->players[c->player_count++];
    memset(p, 0, sizeof(*p));
    p->shirt = field_byte(f->text[1], f->len[1]);
    // Clamped as the roster file clamps them, so no later table lookup runs out of bounds.
    uint8_t position = field_byte(f->text[2], f->len[2]);
    p->position = position > 3 ? POS_MIDFIELDER : position;
    field_text(p->name, sizeof(p->name), f->text[3], f->len[3]);
    uint8_t age = field_byte(f->text[4], f->len[4]);
    p->age = (age < 16 || age > 45) ? 24 : age;
    uint8_t skin = field_byte(f->text[5], f->len[5]);
    uint8_t hair = field_byte(f->text[6], f->len[6]);
    p->skin_tone = skin > 2 ? 0 : skin;
    p->hair_colour = hair > 2 ? 0 : hair;
    for (int k = 0; k < SKILL_COUNT; k++) {
        int32_t v = field_number(f->text[7 + k], f->len[7 + k]);
        p->skills[k] = static_cast<uint8_t>(v < 1 ? 1 : (v > 7 ? 7 : v));
    }
    p->form = 80;
}

static void load_line(load_state* st, const char* line)
{
    if (line[0] == 0 || line[0] == '#')
        return;
    line_fields f;
    split_fields(line, MAX_FIELDS, &f);
    if (f.len[0] != 1)
        return;
    int required;
    switch (line[0]) {
    case 'C': required = 3; break;
    case 'N': required = 5; break;
    case 'L': required = 4; break;
    case 'T': required = 13; break;
    case 'P': required = 13; break;
    default: return;
    }
    if (f.count < required + 1)
        return;
    for (int i = 1; i <= required; i++)
        if (f.len[i] == 0)
            return;
    switch (line[0]) {
    case 'C': load_confed(st->w, &f); break;
    case 'N': load_nation(st->w, &f); break;
    case 'L': load_league(st->w, &f); break;
    case 'T': load_club(st, &f); break;
    default: load_player(st, &f); break;
    }
}

// The world file read in blocks, so a line costs no call per character.
struct line_reader {
    FILE* f;
    size_t pos;
    size_t len;
    char block[4096];
};

static int reader_getc(line_reader* r)
{
    if (r->pos == r->len) {
        r->len = fread(r->block, 1, sizeof(r->block), r->f);
        r->pos = 0;
        if (r->len == 0)
            return EOF;
    }
    return static_cast<unsigned char>(r->block[r->pos++]);
}

// Reads one line of at most 255 characters into buf; the rest of a longer line is discarded
// rather than read as further lines. Returns 0 at the end of the file.
static int read_line(line_reader* r, char buf[LINE_MAX_CHARS + 1])
{
    int n = 0;
    int ch = reader_getc(r);
    if (ch == EOF)
        return 0;
    while (ch != EOF && ch != '\n') {
        if (n < LINE_MAX_CHARS)
            buf[n++] = static_cast<char>(ch);
        ch = reader_getc(r);
    }
    buf[n] = 0;
    buf[strcspn(buf, "\r")] = 0;
    return 1;
}

int zv_world_load(zv_world* w, const char* path)
{
    if (!w || !w->clubs || !w->confeds || !w->nations || !w->leagues || !path)
        return 0;
    FILE* f = dos_fopen_limited(path, WORLD_VDB_MAX, nullptr);
    world_load_reason = dos_open_error();
    world_load_missing = dos_open_reason() == DOS_OPEN_NOT_FOUND;
    if (!f)
        return 0;
    engine_report_progress(22, "Loading World Database", "ASSTS\\ZVDB\\WORLD.VDB");

    w->n_confeds = w->n_nations = w->n_leagues = w->n_clubs = 0;
    load_state st = {w, -1};
    line_reader reader;
    reader.f = f;
    reader.pos = reader.len = 0;
    char line[LINE_MAX_CHARS + 1];
    while (read_line(&reader, line))
        load_line(&st, line);
    fclose(f);

    if (w->n_clubs <= 1) {
        zv_world_fallback(w);
        world_load_reason = "it holds no clubs";
        return 0;
    }

    // The folder is everything up to the last separator of either kind.
    size_t folder = 0;
    for (size_t i = 0; path[i]; i++)
        if (path[i] == '\\' || path[i] == '/')
            folder = i + 1;
    int from_roster = 0;
    if (folder <= ROSTER_FOLDER_MAX) {
        char roster[ROSTER_FOLDER_MAX + 16];
        memcpy(roster, path, folder);
        strcpy(roster + folder, "PLAYERS.VDB");
        from_roster = zv_players_vdb_load(w, roster);
    }
    if (!from_roster)
        for (int i = 0; i < w->n_clubs; i++)
            zv_squad_complete(w, &w->clubs[i]);
    return 1;
}
