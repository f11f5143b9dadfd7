// names.h -- syllables and name patterns for the invented towns and clubs of the shipped world,
// one set per confederation.
#pragma once

// Supplies, per confederation, the syllables and name patterns that invented clubs are built from.
// A club's town is one onset followed by one ending. Its name is a format with the town put in
// place of the %s. worldgen draws all three from different bits of one hash of the club id and
// attempt number. It redraws when the name is already used by an earlier club or does not fit the
// club's name field. The pool is picked by indexing wg_name_pools with the nation's confederation,
// and each count comes from wg_n, so adding a word to an array needs no other change.
struct wg_name_pool {
    const char* const* onsets;
    // Each count must be above zero, because the draw takes the hash modulo it.
    int n_onsets;
    const char* const* endings;
    int n_endings;
    // The format is passed to snprintf as the format string itself, so it must hold no % directive
    // besides that one %s.
    const char* const* formats; // each holds one %s for the town
    int n_formats;
};

// Europe, confederation 0. With the bit fields used by worldgen, a hash of 0x200 picks onset 512 %
// 36 = 8 (Garna), ending (0x200 >> 8) % 24 = 2 (haven) and format 0, giving Garnahaven United. Its
// abbreviation starts as GAR if that is still free in the nation.
static const char* const wg_eu_onsets[] = {
    "Brena", "Kelmo", "Morla", "Osta", "Dalve", "Havro", "Trena", "Velgo", "Garna", "Lindo",
    "Sarve", "Wesko", "Torva", "Ravne", "Aldo", "Fenra", "Marvo", "Grima", "Holme", "Stavo",
    "Korsa", "Belmo", "Dunra", "Ulma", "Vorne", "Zelma", "Norve", "Pelva", "Quaro", "Rudna",
    "Selva", "Tamra", "Obra", "Breka", "Calda", "Essa",
};
// Onset plus ending goes into a 32-byte town buffer, so the pairs stay well short of it.
static const char* const wg_eu_endings[] = {
    "ford", "berg", "haven", "mouth", "dorf", "stad", "wick", "holm", "by", "ton", "vik", "burg",
    "mont", "field", "bridge", "sund", "heim", "ingen", "grad", "lund", "kirk", "sala", "nova", "dal",
};
static const char* const wg_eu_formats[] = {
    "%s United", "%s City", "%s Athletic", "%s Rovers", "FC %s", "Sporting %s",
    "Dynamo %s", "Olympic %s", "%s Wanderers", "%s Albion", "Union %s", "%s Town",
};

// South America, confederation 1. Its pools, like every later one, are indexed by the same hash
// bits as Europe's.
static const char* const wg_sa_onsets[] = {
    "Cor", "Tar", "Mend", "Quil", "Sant", "Barr", "Cam", "Pal", "Rivad", "Lor", "Alv", "Jun",
    "Tuc", "Pay", "Cald", "Gual", "Itap", "Mac", "Oll", "Per", "Ros", "Sal", "Vald", "Yac",
};
static const char* const wg_sa_endings[] = {
    "ena", "ales", "ona", "ito", "uba", "anda", "eros", "illo", "aria", "ista", "ora", "uay",
    "ada", "ema", "ibe", "oca",
};
static const char* const wg_sa_formats[] = {
    "Club %s", "Atletico %s", "Deportivo %s", "%s Juniors", "Racing %s", "Sport %s",
    "Union %s", "Real %s", "Estudiantes %s", "Nacional %s", "%s FC", "Defensores %s",
};

static const char* const wg_na_onsets[] = {
    "Bracke", "Calde", "Dorre", "Elka", "Fenno", "Gralle", "Haske", "Jarro", "Kello", "Lomba",
    "Mappa", "Nedda", "Orra", "Pello", "Quinna", "Raska", "Sulla", "Tarro", "Vanda", "Wicka",
    "Yarro", "Zella", "Baske", "Cobba",
};
static const char* const wg_na_endings[] = {
    "ton", "field", "ville", "port", "wood", "dale", "view", "crest", "mont", "ridge", "water",
    "haven", "point", "ford", "bury", "land",
};
static const char* const wg_na_formats[] = {
    "%s FC", "%s United", "%s City", "Real %s", "CD %s", "%s Athletic",
    "%s SC", "%s Rovers", "Club %s", "%s Strikers",
};

static const char* const wg_af_onsets[] = {
    "Ka", "Mba", "Lu", "Nda", "Ton", "Bo", "Aru", "Kum", "Ma", "Se", "Ta", "Ngo",
    "Za", "Ki", "Oy", "Bu", "Du", "Ga", "Ja", "Mo", "Wa", "Ye", "Ha", "Ri",
};
static const char* const wg_af_endings[] = {
    "lenga", "mako", "sanga", "bwe", "kura", "dougou", "rima", "tebe", "wazi", "nkole", "lobo",
    "mpala", "gato", "sumi", "kande", "rufa",
};
static const char* const wg_af_formats[] = {
    "%s Stars", "%s Rangers", "%s Warriors", "AS %s", "%s Eagles", "%s United",
    "Real %s", "%s Lions", "%s City", "Union %s", "%s Sporting", "%s Dynamos",
};

static const char* const wg_as_onsets[] = {
    "Han", "Sei", "Kita", "Jin", "Bao", "Sur", "Min", "Tan", "Ryu", "Kan", "Dae", "Shi",
    "Pal", "Ara", "Nak", "Zhu", "Lan", "Qar", "Bur", "Sah", "Yon", "Tak", "Hai", "Sen",
};
static const char* const wg_as_endings[] = {
    "yama", "gawa", "shan", "pur", "abad", "ling", "jeon", "ri", "ang", "nagar", "zhou", "kota",
    "wan", "dar", "mura", "hwa",
};
static const char* const wg_as_formats[] = {
    "%s FC", "%s Dragons", "%s Phoenix", "%s Tigers", "%s United", "%s City",
    "Sporting %s", "%s Warriors", "%s Stars", "Club %s",
};

static const char* const wg_oc_onsets[] = {
    "Wai", "Koro", "Tau", "Mata", "Rangi", "Pala", "Nuku", "Vai", "Lau", "Manu", "Tara", "Kai",
    "Bonna", "Coola", "Merra", "Gilla", "Whare", "Ota", "Sava", "Ruma",
};
static const char* const wg_oc_endings[] = {
    "roa", "nui", "lele", "vina", "tapu", "moana", "ura", "dale", "ridge", "bay", "hau", "ika",
    "wood", "ton", "vale", "lua",
};
static const char* const wg_oc_formats[] = {
    "%s FC", "%s Reef", "%s Mariners", "%s United", "%s City", "%s Waves", "%s Rovers", "Club %s",
};

// Takes the element count from the array type at compile time, so each pool count below always
// matches its array.
template <int N>
constexpr int wg_n(const char* const (&)[N])
{
    return N;
}

// Row order must follow the confed values in wg_nations: Europe, South America, North and Central
// America, Africa, Asia, Oceania. The International confederation has no row, because national
// teams take their nation's name instead of a drawn one.
static const wg_name_pool wg_name_pools[6] = {
    {wg_eu_onsets, wg_n(wg_eu_onsets), wg_eu_endings, wg_n(wg_eu_endings),
     wg_eu_formats, wg_n(wg_eu_formats)},
    {wg_sa_onsets, wg_n(wg_sa_onsets), wg_sa_endings, wg_n(wg_sa_endings),
     wg_sa_formats, wg_n(wg_sa_formats)},
    {wg_na_onsets, wg_n(wg_na_onsets), wg_na_endings, wg_n(wg_na_endings),
     wg_na_formats, wg_n(wg_na_formats)},
    {wg_af_onsets, wg_n(wg_af_onsets), wg_af_endings, wg_n(wg_af_endings),
     wg_af_formats, wg_n(wg_af_formats)},
    {wg_as_onsets, wg_n(wg_as_onsets), wg_as_endings, wg_n(wg_as_endings),
     wg_as_formats, wg_n(wg_as_formats)},
    {wg_oc_onsets, wg_n(wg_oc_onsets), wg_oc_endings, wg_n(wg_oc_endings),
     wg_oc_formats, wg_n(wg_oc_formats)},
};
