// press.cpp -- press conferences after career matches: whether one is held, which questions
// the outlets ask (from the result, the cards, the man of the match, the fans, VAR and the
// crowd), and what each answer does to the manager's or the referee's standing.
#include "game/career/press.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "game/career/calendar.h"
#include "game/career/career.h"
#include "game/career/matchday.h"
#include "game/career/referee.h"
#include "game/sim/match.h"
#include "game/sim/team_setup.h"
#include "game/world/world.h"

// One question of a table: every headline format takes the speaker's name first and, where
// the format has a second text, the extra text the builder hands over (a club or a player).
struct press_entry {
    // Each field holds what is shown for the question and for its three answers.
    const char* outlet;
    const char* question;
    const char* answers[3];
    const char* tones[3]; // a manager's question gives only the first
    // Each headline is a printf format whose precision caps the name, and the extra text where
    // there is one, so the line fits its field.
    const char* headlines[3];
    // Per-answer effects. For the manager, a goes to fans, b to board confidence and c to
    // reputation. For a referee, a goes to public trust and c to the home confederation's points,
    // and b is not copied.
    int8_t a[3];
    int8_t b[3];
    int8_t c[3];
};

// Indices into press_manager; the order must match the table's rows.
enum {
    PRESS_TROPHY, PRESS_ROUT, PRESS_WIN, PRESS_DRAW, PRESS_HEAVY, PRESS_NARROW, PRESS_RED,
    PRESS_MOTM, PRESS_TACTICS, PRESS_FANS_DOWN, PRESS_SUPPORTERS
};

// Example from the first row: answer 0 moves fans +7, board +3 and reputation +1, while answer 2
// costs the board 2.
static const press_entry press_manager[] = {
    {"VELLO TV SPORTS", "WHAT DOES THIS TROPHY MEAN TO THE FANS?",
     {"THIS TROPHY BELONGS TO EVERY FAN HERE!", "THIS IS JUST THE START OF A DYNASTY!",
      "ALL THE CRITICS CAN APOLOGIZE TONIGHT!"},
     {"HUMBLE"},
     {"%.12s DEDICATES GLORY TO SUPPORTERS!", "%.12s VOWS DYNASTY AT %.14s!",
      "%.12s SILENCES DOUBTERS AFTER TRIUMPH!"},
     {7, 5, 4}, {3, 4, -2}, {1, 2, 2}},
    {"DAILY PITCH", "IS THIS THE BEST FOOTBALL OF YOUR REIGN?",
     {"GREAT WIN, NOW WE FOCUS ON NEXT WEEK.", "THE FANS DESERVE THIS ATTACKING FLAIR!",
      "HONESTLY WE COULD HAVE SCORED SIX TODAY!"},
     {"CALM"},
     {"%.12s KEEPS FEET ON GROUND AFTER ROUT", "%.12s HAILS FEARLESS ATTACKING STYLE!",
      "WE COULD HAVE SCORED SIX, BOASTS %.10s"},
     {3, 6, 4}, {3, 2, -1}, {1, 1, 2}},
    {"WORLD FOOTY", "HOW PLEASED ARE YOU WITH THE DISPLAY?",
     {"SOLID TEAMWORK AND SMART TACTICS WON IT.", "THE CROWD ROARED US OVER THE FINISH LINE!",
      "THREE POINTS, BUT WE MUST BE MORE RUTHLESS."},
     {"CALM"},
     {"%.12s PRAISES SQUAD DISCIPLINE & GRIT", "OUR FANS CARRIED US HOME - %.12s",
      "%.12s DEMANDS EVEN HIGHER STANDARDS!"},
     {2, 5, -1}, {3, 1, 3}, {1, 1, 2}},
    {"VELLO TV SPORTS", "ARE YOU SATISFIED OR FRUSTRATED TODAY?",
     {"FAIR POINT AGAINST A TOUGH OPPONENT.", "WE PUSHED HARD - FANS SAW OUR HEART!",
      "DROPPED POINTS! NOT GOOD ENOUGH FOR US!"},
     {"CALM"},
     {"%.12s TAKES POSITIVES FROM HARD DRAW", "WE PLAYED TO WIN FOR FANS - %.12s",
      "%.12s FUMES OVER MISSED CHANCES!"},
     {1, 4, 2}, {2, 1, -2}, {0, 1, 1}},
    {"PRESS CORPS", "FANS ARE FURIOUS - DO YOU TAKE THE BLAME?",
     {"I TAKE FULL RESPONSIBILITY. SORRY FANS.", "TOUGH NIGHT - WE WILL BOUNCE BACK STRONG!",
      "TOO MANY PLAYERS HID OUT THERE TODAY!"},
     {"HUMBLE"},
     {"%.12s APOLOGIZES TO TRAVELING FANS", "%.12s VOWS IMMEDIATE RESPONSE ON PITCH",
      "%.12s BLASTS PLAYERS AFTER HEAVY LOSS!"},
     {4, 2, -5}, {2, 1, -3}, {0, 1, 1}},
    {"DAILY PITCH", "WHAT WENT WRONG OUT ON THE PITCH?",
     {"WE KEEP WORKING - NO PANIC IN OUR CAMP.", "FINE MARGINS - WE OWED THE FANS A GOAL.",
      "THE BIG CALLS ALL WENT AGAINST US TODAY!"},
     {"CALM"},
     {"%.12s CALLS FOR CALM AFTER NARROW LOSS", "FINE MARGINS COST US, SAYS %.12s",
      "%.12s QUESTIONS REFEREEING AFTER LOSS!"},
     {1, 3, 2}, {2, 1, -3}, {0, 0, -1}},
    {"FOOTY WIRE", "IS DISCIPLINE BECOMING A PROBLEM HERE?",
     {"WE MUST KEEP OUR HEADS. WE WILL FIX IT.", "IT WAS PASSION! FANS LOVE COMMITMENT.",
      "THAT RED CARD WAS AN ABSOLUTE JOKE!"},
     {"CALM"},
     {"%.12s PROMISES TIGHTER SQUAD DISCIPLINE", "WE WILL NEVER LOSE OUR FIGHT - %.10s",
      "%.12s SLAMS HARSH SENDING-OFF CALL!"},
     {1, 4, 3}, {3, -1, -3}, {1, 0, -1}},
    {"VELLO TV SPORTS", "HOW VITAL IS THIS STAR TO YOUR PLANS?",
     {"BRILLIANT DISPLAY, BACKED BY THE WHOLE XI.", "PURE MAGIC! WORTH THE TICKET PRICE ALONE!",
      "GOOD GAME, BUT NOBODY IS UNDROPPABLE."},
     {"CALM"},
     {"%.12s HAILS COLLECTIVE EFFORT & %.10s", "%.12s: %.12s IS WORLD CLASS!",
      "NO ONE IS BIGGER THAN CLUB - %.10s"},
     {3, 5, -2}, {2, 1, 2}, {1, 1, 1}},
    {"TACTICS DESK", "WILL YOU ADAPT TACTICS FOR NEXT MATCH?",
     {"WE ALWAYS ADJUST TO EVERY OPPONENT.", "WE WANT TO ENTERTAIN OUR PACKED STANDS!",
      "LET THE PUNDITS TALK - I RUN THIS TEAM!"},
     {"CALM"},
     {"%.12s BACKS BALANCED TACTICAL PLAN", "EXPECT BOLD ATTACKING FOOTBALL - %.10s",
      "I PICK THE TACTICS, NOT PUNDITS! - %.8s"},
     {1, 5, 2}, {3, 1, -2}, {1, 1, 1}},
    {"FAN FORUM TV", "CAN YOU WIN BACK THE ANGRY TERRACES?",
     {"THEY HAVE EVERY RIGHT - WE WILL WIN THEM!", "STICK WITH US AND WATCH US RISE AGAIN!",
      "BOOS WON'T SCORE GOALS - STAY HOME THEN!"},
     {"HUMBLE"},
     {"%.12s APPEALS FOR UNITY FROM FANS", "JUDGE ME AT SEASON END - %.12s",
      "BOOS DON'T HELP ANYONE, SNAPS %.10s!"},
     {6, 3, -8}, {2, 2, -4}, {0, 1, -1}},
    {"FAN FORUM TV", "MESSAGE FOR THE FAITHFUL BEFORE NEXT GAME?",
     {"THANK YOU ALL - TOGETHER WE STAY HUMBLE.", "KEEP ROARING! BIGGER NIGHTS ARE COMING!",
      "BACK THIS CROWD WITH STAR TRANSFERS!"},
     {"CALM"},
     {"%.12s THANKS LOYAL PACKED STADIUM", "FILL THE STANDS & DREAM BIG! - %.10s",
      "%.12s CALLS ON BOARD FOR BIG SIGNINGS!"},
     {4, 6, 5}, {2, 1, -4}, {1, 1, 1}},
};

// Indices into press_referee, in the table's row order.
enum { PRESS_VAR, PRESS_KEY_CALLS, PRESS_STRONG, PRESS_CROWD, PRESS_NEXT_GOAL };

// Every referee row has b set to zero.
static const press_entry press_referee[] = {
    {"VELLO TV PANEL", "DOES VAR SLOW PLAY OR SAVE BIG CALLS?",
     {"ACCURACY MATTERS MORE THAN SPEED.", "VAR AND MY ASSISTANTS WORKED AS ONE!",
      "THE MONITOR HELPS, BUT I OWN MY CALLS!"},
     {"CALM", "TEAM", "BOLD"},
     {"REF %.12s: GETTING IT RIGHT COMES FIRST", "REF %.12s PRAISES VAR & LINESMEN TEAM",
      "I MAKE THE FINAL CALL, SAYS %.12s!"},
     {5, 4, 2}, {0, 0, 0}, {2, 2, 1}},
    {"PRESS CORPS", "HOW DO YOU RESPOND TO ANGRY FANS?",
     {"I WILL REVIEW THE TAPE AND IMPROVE.", "IN REAL TIME YOU CALL WHAT YOU SEE.",
      "EASY TO CRITICIZE FROM A TV STUDIO!"},
     {"HUMBLE", "CALM", "FIERY"},
     {"REF %.12s OWNS TOUGH NIGHT HONESTLY", "SPLIT-SECOND CALLS ARE HUMAN - %.10s",
      "REF %.12s DISMISSES MEDIA CRITICISM!"},
     {6, 2, -7}, {0, 0, 0}, {1, 0, -2}},
    {"VELLO TV PANEL", "WHAT KEPT YOU SO SHARP IN THE MIDDLE?",
     {"CREDIT TO MY LINESMEN AND 4TH OFFICIAL.", "STAYING CLOSE TO PLAY MAKES EVERY CALL.",
      "GIVE ME THE BIGGEST FINALS IN THE WORLD!"},
     {"TEAM", "CALM", "BOLD"},
     {"REF %.12s CREDITS LINESMEN & 4TH OFF.", "FITNESS & POSITIONING KEY, SAYS %.10s",
      "READY FOR BIGGER FINALS, WARNS %.10s"},
     {5, 4, 2}, {0, 0, 0}, {2, 2, 3}},
    {"FAN FORUM TV", "DID THE BOILING CROWD AFFECT YOUR WHISTLE?",
     {"THE LAWS APPLY EQUALLY IN ANY STADIUM.", "WE MUST PROTECT PLAYERS FROM FOULS.",
      "THE CROWD NEEDS TO LEARN THE RULEBOOK!"},
     {"CALM", "FIRM", "FIERY"},
     {"NO CROWD SWAYS MY WHISTLE - %.12s", "SAFETY COMES FIRST, STRESSES %.12s",
      "REF %.12s HITS OUT AT HOSTILE STANDS!"},
     {5, 4, -6}, {0, 0, 0}, {2, 1, -2}},
    {"WORLD FOOTY", "WHAT IS YOUR NEXT GOAL THIS SEASON?",
     {"ONE FAIR, CONSISTENT MATCH AT A TIME.", "EARNING ELITE CONTINENTAL & FIFA FINALS!",
      "PLAYERS & FANS RESPECT FIRM AUTHORITY."},
     {"CALM", "BOLD", "FIRM"},
     {"%.12s AIMS FOR CONSISTENCY EVERY WEEK", "%.12s EYES FIFA INTERNATIONAL BADGE!",
      "RESPECT IS EARNED ON GRASS - %.12s"},
     {4, 3, 3}, {0, 0, 0}, {1, 2, 1}},
};

static int press_clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

// Formats into a fixed field; what does not fit is cut, as every press text is.
[[gnu::format(printf, 3, 4)]] static void press_text(char* out, size_t size, const char* format,
                                                     ...)
{
    va_list args;
    va_start(args, format);
    vsnprintf(out, size, format, args);
    va_end(args);
}

static void press_question_texts(zv_press_question* q, const char* outlet, const char* context,
                                 const char* question, const char* const answers[3],
                                 const char* const headlines[3])
{
    // Clearing the whole question first means any field not set below, such as effect_b for a
    // referee, stays zero or empty. Null texts become empty strings.
    memset(q, 0, sizeof *q);
    press_text(q->outlet, sizeof q->outlet, "%s", outlet ? outlet : "");
    press_text(q->context, sizeof q->context, "%s", context ? context : "");
    press_text(q->question, sizeof q->question, "%s", question ? question : "");
    for (int i = 0; i < 3; i++) {
        const char* answer = answers && answers[i] ? answers[i] : "";
        press_text(q->answers[i], sizeof q->answers[i], "%s", answer);
        press_text(q->headlines[i], sizeof q->headlines[i], "%s",
                   headlines && headlines[i] ? headlines[i] : "");
    }
}

// The first tone is given by the caller. The second and third are always "BOLD" and "FIERY", and a
// null effect array counts as zeros.
void zv_press_question_fill(zv_press_question* q, const char* outlet, const char* context,
                            const char* question, const char* const answers[3],
                            const char* first_tone, const char* const headlines[3],
                            const int8_t a[3], const int8_t b[3], const int8_t c[3])
{
    if (!q)
        return;
    press_question_texts(q, outlet, context, question, answers, headlines);
    press_text(q->tones[0], sizeof q->tones[0], "%s", first_tone ? first_tone : "");
    press_text(q->tones[1], sizeof q->tones[1], "BOLD");
    press_text(q->tones[2], sizeof q->tones[2], "FIERY");
    for (int i = 0; i < 3; i++) {
        q->effect_a[i] = a ? a[i] : 0;
        q->effect_b[i] = b ? b[i] : 0;
        q->effect_c[i] = c ? c[i] : 0;
    }
}

// Unlike the manager version, all three tones come from the caller, and effect_b is left at zero.
void zv_ref_press_question(zv_press_question* q, const char* outlet, const char* context,
                           const char* question, const char* const answers[3],
                           const char* const tones[3], const char* const headlines[3],
                           const int8_t a[3], const int8_t c[3])
{
    if (!q)
        return;
    press_question_texts(q, outlet, context, question, answers, headlines);
    for (int i = 0; i < 3; i++) {
        press_text(q->tones[i], sizeof q->tones[i], "%s", tones && tones[i] ? tones[i] : "");
        q->effect_a[i] = a ? a[i] : 0;
        q->effect_c[i] = c ? c[i] : 0;
    }
}

// Formats the three headlines of a table entry for the speaker and fills the next question.
static void press_add(zv_presser* p, const press_entry* e, const char* context, const char* name,
                      const char* extra, int referee)
{
    // A conference holds at most three questions, and further adds are dropped without notice.
    if (p->question_count < 0 || p->question_count >= 3)
        return;
    char lines[3][56];
    const char* headlines[3];
    for (int i = 0; i < 3; i++) {
        // Every format gets both name and extra. Formats with a single %s ignore the extra
        // argument, and snprintf cuts each line at 56 bytes.
        snprintf(lines[i], sizeof lines[i], e->headlines[i], name, extra);
        headlines[i] = lines[i];
    }
    // The local headline buffers are copied into the question before this function returns, so
    // nothing points at them afterwards.
    zv_press_question* q = &p->questions[p->question_count++];
    if (referee)
        zv_ref_press_question(q, e->outlet, context, e->question, e->answers, e->tones, headlines,
                              e->a, e->c);
    else
        zv_press_question_fill(q, e->outlet, context, e->question, e->answers, e->tones[0],
                               headlines, e->a, e->b, e->c);
}

// Above 84 is ECSTATIC, 70..84 PASSIONATE, 52..69 CONTENT and 51 or below RESTLESS.
static const char* press_fan_word(int fans)
{
    if (fans > 84)
        return "ECSTATIC";
    if (fans > 69)
        return "PASSIONATE";
    if (fans > 51)
        return "CONTENT";
    return "RESTLESS";
}

int zv_press_build_postmatch(zv_presser* p, const zv_career* c, const zv_match* m, int force)
{
    if (!p)
        return 0;
    // The presser is cleared before the other checks, so a null career or match still leaves it
    // inactive.
    memset(p, 0, sizeof *p);
    if (!c || !m)
        return 0;
    // The managed club is taken to be teams[1] whenever it is not teams[0].
    int side = m->teams[0].club == c->club ? 0 : 1;
    const zv_team* own = &m->teams[side];
    const zv_team* opp = &m->teams[1 - side];
    int g = own->goals, o = opp->goals;
    // Level scores are settled by the shootout, so a shootout win counts as a win with a margin of
    // 0.
    int result = g > o ? 1 : g < o ? -1 : 0;
    if (result == 0)
        result = own->shootout_goals > opp->shootout_goals ? 1
                 : own->shootout_goals < opp->shootout_goals ? -1
                                                             : 0;
    int level = m->competition_level;
    int margin = g - o;
    // Interest is 3 for a competition level above 0, rising to 6 for a margin beyond two (3 in a
    // level-0 game). It gains 2 for any red card and 2 when fans are below 38 or above 83.
    int interest = level > 0 ? 3 : 0;
    if (margin > 2 || margin < -2)
        interest = level > 0 ? 6 : 3;
    int reds = m->teams[0].sent_off_count > 0 || m->teams[1].sent_off_count > 0;
    if (reds)
        interest += 2;
    if (c->fans < 38 || c->fans > 83)
        interest += 2;

    // An upset win (own rating more than 4 below) or a home loss to a side rated more than 3 lower
    // always holds the conference. Otherwise, interest can only be 0 or at least 2 here, so the
    // random skip applies only at 0 when not forced.
    if (result > 0 && own->rating + 4 < opp->rating) {
        interest += 3;
    } else if (result < 0 && side == 0 && opp->rating + 3 < own->rating) {
        interest += 2;
    } else if (!force && interest <= 1) {
        // The roll hashes the match count and score with the career's rng without advancing it. It
        // is the same for the same match, and it holds the conference for 42 of every 100
        // residues.
        uint32_t r = ((uint32_t)c->matches * 0x9E3779B1u + (uint32_t)g * 97u + (uint32_t)o * 31u) ^
                     c->rng;
        if (r % 100u > 41u)
            return 0;
    }

    p->active = 1;
    p->referee = 0;
    // Names and codes are printed with their array size as precision, so text that fills its array
    // without a terminator is not read past.
    press_text(p->title, sizeof p->title, "VELLO TV POST-MATCH PRESSER (%.*s)",
               (int)sizeof own->code, own->code);
    char name[20];
    press_text(name, sizeof name, "%.19s", c->manager_name);
    char opponent[28];
    press_text(opponent, sizeof opponent, "%.*s", (int)sizeof opp->name, opp->name);
    char club[28];
    press_text(club, sizeof club, "%.*s", (int)sizeof own->name, own->name);
    char context[48];

    int first;
    // A win at level 2 or 3 is a trophy question even after a shootout. A shootout defeat has
    // margin 0, so it comes out as a narrow loss.
    if (result > 0 && level > 1) {
        first = PRESS_TROPHY;
        press_text(context, sizeof context, "HISTORY MADE vs %.14s (%d-%d)!", opponent, g, o);
    } else if (result > 0 && margin >= 3) {
        first = PRESS_ROUT;
        press_text(context, sizeof context, "CLINICAL %d-%d ROUT OVER %.14s!", g, o, opponent);
    } else if (result > 0) {
        first = PRESS_WIN;
        press_text(context, sizeof context, "IMPORTANT %d-%d WIN AGAINST %.14s.", g, o, opponent);
    } else if (result == 0) {
        first = PRESS_DRAW;
        press_text(context, sizeof context, "POINTS SHARED (%d-%d) vs %.14s.", g, o, opponent);
    } else if (margin <= -3) {
        first = PRESS_HEAVY;
        press_text(context, sizeof context, "HEAVY %d-%d DEFEAT TO %.14s!", g, o, opponent);
    } else {
        first = PRESS_NARROW;
        press_text(context, sizeof context, "FRUSTRATING %d-%d LOSS TO %.14s.", g, o, opponent);
    }
    press_add(p, &press_manager[first], context, name, club, 0);

    char player[20];
    press_text(player, sizeof player, "%.19s", m->motm_name);
    // The second question is the red cards when the own side had any. Otherwise it is the man of
    // the match, but only when he is on the own side and has a name, and the tactics question
    // comes last. Example: motm_rating_x10 87 prints as 8.7.
    if (own->sent_off_count > 0) {
        press_text(context, sizeof context, "YOUR TEAM RECEIVED %d RED CARD(S) TODAY.",
                   own->sent_off_count);
        press_add(p, &press_manager[PRESS_RED], context, name, "", 0);
    } else if (m->motm_team == side && player[0]) {
        int rating = m->motm_rating_x10;
        press_text(context, sizeof context, "%.14s WON MAN OF THE MATCH (%d.%d)!", player,
                   rating / 10, rating % 10);
        press_add(p, &press_manager[PRESS_MOTM], context, name, player, 0);
    } else {
        press_text(context, sizeof context, "YOU USED %s (%s) TODAY.",
                   zv_formation_name((unsigned)own->formation), zv_tactic_name(own->tactic));
        press_add(p, &press_manager[PRESS_TACTICS], context, name, "", 0);
    }

    // Fans of 37 or less always bring the third question. Above that, it comes only for fans of 84
    // or more or interest above 2, so some conferences have only two questions. Fans of exactly 84
    // qualify, yet press_fan_word calls them PASSIONATE.
    if (c->fans <= 37) {
        press_text(context, sizeof context, "FAN APPROVAL IS DOWN TO %d%% (%s)!", c->fans,
                   c->fans > 34 ? "RESTLESS" : "HOSTILE");
        press_add(p, &press_manager[PRESS_FANS_DOWN], context, name, "", 0);
    } else if (c->fans >= 84 || interest > 2) {
        press_text(context, sizeof context, "SUPPORTERS ARE %s (%d%%, ATT:%d%%)!",
                   press_fan_word(c->fans), c->fans, c->attendance);
        press_add(p, &press_manager[PRESS_SUPPORTERS], context, name, "", 0);
    }
    return 1;
}

// When w or any other pointer is null, 0 is returned and p is not cleared, unlike a direct build
// call.
int zv_press_postmatch(zv_presser* p, const zv_career* c, const zv_world* w, const zv_match* m,
                       int force)
{
    if (!p || !c || !w || !m)
        return 0;
    return zv_press_build_postmatch(p, c, m, force);
}

// The answer being given, or null when the conference cannot take one; the answer index is
// made 0 when it is not 0..2.
static const zv_press_question* press_take_answer(zv_presser* p, int* answer)
{
    // A conference needs to be active and the current index within both the question count and 3.
    // p->current is not advanced here.
    if (!p->active || p->current < 0 || p->current >= p->question_count || p->current >= 3)
        return nullptr;
    if (*answer < 0 || *answer > 2)
        *answer = 0;
    const zv_press_question* q = &p->questions[p->current];
    p->chosen = *answer;
    p->answered = 1;
    // The headline of the chosen answer becomes the result text, and all three effects go into the
    // running totals.
    press_text(p->result, sizeof p->result, "%.55s", q->headlines[*answer]);
    p->total_a += q->effect_a[*answer];
    p->total_b += q->effect_b[*answer];
    p->total_c += q->effect_c[*answer];
    return q;
}

void zv_press_answer(zv_presser* p, zv_career* c, int answer)
{
    if (!p || !c)
        return;
    const zv_press_question* q = press_take_answer(p, &answer);
    if (!q)
        return;
    // Fans are held to 5..100, board to 10..100 and reputation to 25..99, and best_reputation
    // keeps the highest value reached. Attendance is recomputed because it depends on fans.
    c->fans = press_clamp(c->fans + q->effect_a[answer], 5, 100);
    c->board = press_clamp(c->board + q->effect_b[answer], 10, 100);
    c->reputation = press_clamp(c->reputation + q->effect_c[answer], 25, 99);
    if (c->reputation > c->best_reputation)
        c->best_reputation = c->reputation;
    zv_career_calc_attendance(c);
    press_text(c->status_line, sizeof c->status_line, "PRESS: %.54s", p->result);
    press_text(c->status_line2, sizeof c->status_line2, "FANS:%d%% (%s)  CONF:%d%%  ATT:%d%%",
               c->fans, zv_career_fan_mood(c->fans), c->board, c->attendance);
    // The news entry records the new status line under the career's current date.
    zv_news_log_add(c->news, &c->news_count, c->date_year, c->date_month, c->date_day,
                    ZV_NEWS_PRESS, c->status_line);
}

int zv_press_build_referee(zv_presser* p, const zv_ref_career* rc, const zv_world* w,
                           const zv_match* m, int force)
{
    // These early returns leave the presser as it was; it is cleared only once a referee match is
    // confirmed.
    if (!p || !rc || !w || !m || !m->referee_mode)
        return 0;
    memset(p, 0, sizeof *p);
    int reds = m->teams[0].sent_off_count + m->teams[1].sent_off_count;
    int faults = m->decisions_wrong + m->decisions_missed;
    float grade = m->ref_grade;
    // Any one of these conditions holds the briefing: red cards, crowd heat of 55 or more, referee
    // level 3 or 4, a VAR review, two or more faulty calls, or a grade of at least 8.6 or at most
    // 5.5.
    int held = reds > 0 || m->heat >= 55.0f || force || m->ref_level == 3 || m->ref_level == 4 ||
               m->review_count > 0 || faults >= 2 || grade >= 8.6f || grade <= 5.5f;
    if (!held) {
        // Otherwise a roll from the match count and the decision count, mixed with the rng without
        // advancing it, holds the briefing for 40 of every 100 residues.
        uint32_t r = ((uint32_t)rc->matches * 0x9E3779B1u + (uint32_t)m->decision_count * 37u) ^
                     rc->rng;
        if (r % 100u >= 40u)
            return 0;
    }
    p->active = 1;
    p->referee = 1;
    char name[20];
    press_text(name, sizeof name, "%.19s", rc->name);
    press_text(p->title, sizeof p->title, "VELLO TV REFEREE BRIEFING (%s)", name);
    char context[48];
    // The first question is about VAR when reviews were used, then about key calls for two or more
    // faults, and otherwise about the strong display. A referee briefing always has exactly two
    // questions.
    if (m->review_count > 0) {
        press_text(context, sizeof context, "YOU USED PITCHSIDE VAR %d TIME(S) TODAY.",
                   m->review_count);
        press_add(p, &press_referee[PRESS_VAR], context, name, "", 1);
    } else if (faults >= 2) {
        press_text(context, sizeof context, "PUNDITS CRITICIZE %d KEY CALLS (%.1f/10).", faults,
                   (double)grade);
        press_add(p, &press_referee[PRESS_KEY_CALLS], context, name, "", 1);
    } else {
        press_text(context, sizeof context, "STRONG DISPLAY (GRADE %.1f/10, %d OK)!", (double)grade,
                   m->decisions_right);
        press_add(p, &press_referee[PRESS_STRONG], context, name, "", 1);
    }
    // The crowd question uses a heat threshold of 52, lower than the 55 that forces the briefing,
    // so a held briefing at heat 52..54 still gets it.
    if (m->heat >= 52.0f || reds > 0) {
        press_text(context, sizeof context, "STADIUM HEAT HIT %d%% WITH %d RED CARD(S).",
                   (int)m->heat, reds);
        press_add(p, &press_referee[PRESS_CROWD], context, name, "", 1);
    } else {
        press_text(context, sizeof context, "PUBLIC TRUST STANDS AT %d%% (%s).", rc->trust,
                   zv_ref_trust_word(rc->trust));
        press_add(p, &press_referee[PRESS_NEXT_GOAL], context, name, "", 1);
    }
    return 1;
}

void zv_ref_press_answer(zv_presser* p, zv_ref_career* rc, int answer)
{
    if (!p || !rc)
        return;
    const zv_press_question* q = press_take_answer(p, &answer);
    if (!q)
        return;
    // Trust is held to 10..100. The home confederation index falls back to 0 outside 0..5, and its
    // points stay within 0..999.
    rc->trust = press_clamp(rc->trust + q->effect_a[answer], 10, 100);
    int home = rc->home_confed >= 0 && rc->home_confed <= 5 ? rc->home_confed : 0;
    rc->confed_points[home] = press_clamp(rc->confed_points[home] + q->effect_c[answer], 0, 999);
    press_text(rc->status_line, sizeof rc->status_line, "PRESS: %.54s", p->result);
    press_text(rc->status_line2, sizeof rc->status_line2, "PUBLIC TRUST:%d%% (%s)  PTS:%d",
               rc->trust, zv_ref_trust_word(rc->trust), rc->confed_points[home]);
    zv_news_log_add(rc->news, &rc->news_count, rc->date_year, rc->date_month, rc->date_day,
                    ZV_NEWS_PRESS, rc->status_line);
}
