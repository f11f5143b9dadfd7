// surnames.cpp -- regional surname tables for generated players; every name is invented.
#include "game/world/surnames.h"

#include "game/world/world.h"

// The European table, used for region 0 and for every region surname_region does not match.
static const char* const surnames_europe[36] = {
    "Harnvik",   "Morlisse",  "Brennock",  "Dalvesto",  "Oskaran",   "Velmont",
    "Truzzini",  "Pellacourt", "Zandvoet", "Grimsholt", "Lorvesen",  "Quennard",
    "Mirosk",    "Havelund",  "Brastow",   "Cordevic",  "Ulmenhof",  "Sarvello",
    "Tebbrick",  "Jornsted",  "Falquier",  "Nevaskin",  "Ostrelli",  "Wendleby",
    "Carvossa",  "Dremmel",   "Ilvanos",   "Kasperlund", "Rouvanne", "Skelmar",
    "Tavrenoux", "Brodzinek", "Eskildorf", "Mallowick", "Gundrevik", "Lisowe",
};

static const char* const surnames_south_america[24] = {
    "Quiroveda", "Valdenor",  "Arrugaz",   "Mendaroza", "Caballuz",  "Teixandre",
    "Orlavez",   "Santuraga", "Pereyrol",  "Bustanillo", "Ferravio", "Galdinos",
    "Iturrame",  "Lozanete",  "Marquevo",  "Nazareto",  "Olivanza",  "Pasqueira",
    "Reboldo",   "Sotavela",  "Tarquinho", "Umbarro",   "Vilanzo",   "Zapaterra",
};

static const char* const surnames_north_america[24] = {
    "Hollerton", "Brackwell", "Dunmoreau", "Esquivaro", "Fairbrook", "Granvil",
    "Hernavo",   "Jolivance", "Kingsmere", "Larouchet", "Mayhorne",  "Norcastle",
    "Pembrose",  "Quintavo",  "Rothwick",  "Salcedro",  "Thibodane", "Underhay",
    "Valcourte", "Westerby",  "Yarbrow",   "Zelmont",   "Castellane", "Abernash",
};

static const char* const surnames_africa[24] = {
    "Abenzo",    "Boatemi",   "Chikondu",  "Diallore",  "Eboweh",    "Fofanga",
    "Gyamforo",  "Haidarou",  "Ikwuebo",   "Jelmani",   "Kamarewa",  "Lukambo",
    "Mensaro",   "Ndiokwe",   "Obasanu",   "Pemberi",   "Ramatoulo", "Sekwane",
    "Tendaro",   "Umaroke",   "Wanjiro",   "Yeboala",   "Zoumane",   "Benhalla",
};

static const char* const surnames_asia[24] = {
    "Tanekawa",  "Yoshimaru", "Harunaka",  "Kurobane",  "Junghwan",  "Seokmin",
    "Baekdo",    "Liuhang",   "Zhenwei",   "Qiaolun",   "Nguyenhoa", "Thanhvo",
    "Sukaryo",   "Wirapati",  "Rahmandi",  "Al-Qasseri", "Farouzan", "Nasrivand",
    "Khorasel",  "Patelkar",  "Raghunar",  "Dasgupal",  "Sirivong",  "Bunyarat",
};

static const char* const surnames_oceania[18] = {
    "Ngataki",   "Moanaro",   "Tupoulu",   "Falemanu",  "Kauvaka",   "Tawhirinui",
    "Whetuara",  "Sefolani",  "Taumaleo",  "Vakaloma",  "Brindlebank", "Coolarby",
    "Pettigrove", "Makarewa", "Telaviti",  "Kerrigold", "Hapunui",   "Oakendale",
};

// A table with its entry count, so a lookup can wrap an index without knowing which region's table
// it holds.
struct surname_table {
    const char* const* names;
    int count;
};

// The counts written here must equal the array sizes above, since zv_surname wraps by them;
// CONFED_INTERNATIONAL, 7 and any out-of-range value fall to the European default.
static surname_table surname_region(int region)
{
    switch (region) {
    case CONFED_SOUTH_AMERICA: return {surnames_south_america, 24};
    case CONFED_NORTH_AMERICA: return {surnames_north_america, 24};
    case CONFED_AFRICA: return {surnames_africa, 24};
    case CONFED_ASIA: return {surnames_asia, 24};
    case CONFED_OCEANIA: return {surnames_oceania, 18};
    default: return {surnames_europe, 36};
    }
}

// Lets a caller draw an index within the region's table, though zv_surname wraps any index anyway.
int zv_surname_count(int region)
{
    return surname_region(region).count;
}

// Any unsigned index yields an entry: in Oceania's 18 names, index 40 wraps to 4, which is
// "Kauvaka".
const char* zv_surname(int region, unsigned index)
{
    surname_table t = surname_region(region);
    return t.names[index % static_cast<unsigned>(t.count)];
}
