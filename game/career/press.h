// press.h -- post-match press conferences: the conference record shared by both careers, the
// manager's conference and the referee's briefing with their question tables, and answering.
#pragma once
#include <cstdint>

struct zv_career;
struct zv_ref_career;
struct zv_world;
struct zv_match;

// One question with its three answers.
struct zv_press_question {
    char outlet[24];
    char context[48];
    char question[48];
    char answers[3][44];
    char tones[3][10];
    char headlines[3][56];
    int8_t effect_a[3]; // manager: fan support; referee: public trust
    int8_t effect_b[3]; // manager: board confidence
    int8_t effect_c[3]; // manager: reputation; referee: licence points
};
static_assert(sizeof(zv_press_question) == 459);

// The one conference of the run.
struct zv_presser {
    int32_t active;
    int32_t referee;
    int32_t question_count; // 0..3
    int32_t current;
    int32_t highlighted;
    int32_t answered;
    int32_t chosen;
    int32_t total_a;
    int32_t total_b;
    int32_t total_c;
    char title[40];
    char result[56];
    zv_press_question questions[3];
};
static_assert(sizeof(zv_presser) == 1516);

// Builds the manager's conference after a career match; 1 when one is held, 0 with the record
// cleared and inactive when none is. force holds it whatever the match.
int zv_press_build_postmatch(zv_presser* p, const zv_career* c, const zv_match* m, int force);
// The same; 0 without building when any of the first four is null.
int zv_press_postmatch(zv_presser* p, const zv_career* c, const zv_world* w, const zv_match* m,
                       int force);
// Applies answer 0..2 (above 2 counts as 0) of the current question to the career.
void zv_press_answer(zv_presser* p, zv_career* c, int answer);

// Builds the referee's briefing after an officiated referee-mode match; 1 when one is held.
int zv_press_build_referee(zv_presser* p, const zv_ref_career* rc, const zv_world* w,
                           const zv_match* m, int force);
// Applies answer 0..2 (others count as 0) of the current question to the referee career.
void zv_ref_press_answer(zv_presser* p, zv_ref_career* rc, int answer);

// Clear one question and fill it; texts are cut to their fields. A manager's question takes
// its first tone and always goes on "BOLD", "FIERY"; a referee's takes three tones and leaves
// the second effects 0.
void zv_press_question_fill(zv_press_question* q, const char* outlet, const char* context,
                            const char* question, const char* const answers[3],
                            const char* first_tone, const char* const headlines[3],
                            const int8_t a[3], const int8_t b[3], const int8_t c[3]);
void zv_ref_press_question(zv_press_question* q, const char* outlet, const char* context,
                           const char* question, const char* const answers[3],
                           const char* const tones[3], const char* const headlines[3],
                           const int8_t a[3], const int8_t c[3]);
