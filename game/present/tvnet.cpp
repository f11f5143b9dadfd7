// tvnet.cpp -- the invented TV networks, the market table that picks one per competition
// nation and cup or league, the sponsor names of the ad boards, and the broadcaster choice.
#include "game/present/stadium.h"

#include <cstring>

#include "game/sim/match.h"

// Rows are referenced by position from zv_tv_market, from by_confed and from the fallbacks to
// entry 0. Inserting or reordering a row silently redirects every index that points past it.
const zv_tv_network zv_tv_networks[ZV_TV_NETWORKS] = {
    {"VELLO", "WD", "VELLO WORLD FEED", "VELLO WORLD", 6, 3, {71, 117, 121, 255, 71, 117, 71, 117}},
    {"ALBN", "HD", "ALBION SPORTS HD", "ALBION SP", 1, 0, {73, 255, 88, 255, 73, 255, 71, 88}},
    {"JORIK", "KK", "JORISK KICK HD", "JORISK KK", 3, 2, {134, 255, 121, 255, 134, 255, 134, 148}},
    {"RUNVT", "TL", "RUNVIK TOUCHLINE", "RUNVIK TL", 10, 3, {36, 121, 255, 255, 36, 121, 36, 50}},
    {"BREET", "TR", "BREERA TV", "BREERA TR", 6, 0, {13, 121, 125, 125, 13, 121, 227, 247}},
    {"BELOF", "FC", "BELONE FIELDCAST", "BELONE FC", 2, 1, {227, 143, 121, 255, 227, 143, 163, 188}},
    {"GARUB", "BL", "GARUNA BALL HD", "GARUNA BL", 9, 2, {71, 93, 255, 93, 71, 93, 13, 117}},
    {"IBR", "FT", "IBERIA FUTBOL HD", "IBERIA FT", 8, 1, {163, 255, 188, 255, 163, 255, 72, 93}},
    {"VOREP", "PT", "VOREL PITCH HD", "VOREL PT", 1, 0, {135, 71, 247, 255, 135, 71, 71, 88}},
    {"MIREG", "GL", "MIREL GOALS TV", "MIREL GL", 8, 1, {71, 143, 255, 121, 71, 143, 134, 148}},
    {"LOMEK", "KK", "LOMETH KICK HD", "LOMETH KK", 4, 2, {37, 255, 121, 255, 37, 255, 36, 50}},
    {"NORMT", "TL", "NORMIRA TV", "NORMIRA TL", 0, 3, {228, 81, 247, 255, 228, 81, 227, 247}},
    {"ULMIT", "TR", "ULMIN TERRACE TV", "ULMIN TR", 7, 0, {100, 71, 125, 255, 100, 71, 163, 188}},
    {"KESAF", "FC", "KESAVO FIELDCAST", "KESAVO FC", 3, 1, {73, 255, 88, 255, 73, 255, 13, 117}},
    {"VENOB", "BL", "VENORA BALL HD", "VENORA BL", 10, 2, {134, 255, 121, 255, 134, 255, 72, 93}},
    {"LUNDG", "GD", "LUNDOR GAMEDAY", "LUNDOR GD", 6, 3, {36, 121, 255, 255, 36, 121, 71, 88}},
    {"SELAP", "PT", "SELARK PITCH HD", "SELARK PT", 2, 0, {13, 121, 125, 125, 13, 121, 134, 148}},
    {"CALIG", "GL", "CALISK GOALS TV", "CALISK GL", 9, 1, {227, 143, 121, 255, 227, 143, 36, 50}},
    {"KORVK", "KK", "KORVIK KICK HD", "KORVIK KK", 5, 2, {71, 93, 255, 93, 71, 93, 227, 247}},
    {"HALET", "TL", "HALERA TOUCHLINE", "HALERA TL", 1, 3, {163, 255, 188, 255, 163, 255, 163, 188}},
    {"QUIRT", "TR", "QUIRONE TV", "QUIRONE TR", 8, 0, {135, 71, 247, 255, 135, 71, 13, 117}},
    {"ZALUF", "FC", "ZALUNA FIELDCAST", "ZALUNA FC", 4, 1, {71, 143, 255, 121, 71, 143, 72, 93}},
    {"DARLB", "BL", "DARLAND BALL HD", "DARLAND BL", 0, 2, {37, 255, 121, 255, 37, 255, 71, 88}},
    {"LOMOG", "GD", "LOMONE GAMEDAY", "LOMONE GD", 7, 3, {228, 81, 247, 255, 228, 81, 134, 148}},
    {"OSTEP", "PT", "OSTEL PITCH HD", "OSTEL PT", 3, 0, {100, 71, 125, 255, 100, 71, 36, 50}},
    {"VOREG", "GL", "VORETH GOALS TV", "VORETH GL", 10, 1, {73, 255, 88, 255, 73, 255, 227, 247}},
    {"TORMK", "KK", "TORMIRA KICK HD", "TORMIRA KK", 6, 2, {134, 255, 121, 255, 134, 255, 163, 188}},
    {"RADIT", "TL", "RADIN TOUCHLINE", "RADIN TL", 2, 3, {36, 121, 255, 255, 36, 121, 13, 117}},
    {"MARAT", "TR", "MARAVO TV", "MARAVO TR", 9, 0, {13, 121, 125, 125, 13, 121, 72, 93}},
    {"TAVOF", "FC", "TAVORA FIELDCAST", "TAVORA FC", 5, 1, {227, 143, 121, 255, 227, 143, 71, 88}},
    {"VALMB", "BL", "VALMIRA BALL HD", "VALMIRA BL", 1, 2, {71, 93, 255, 93, 71, 93, 134, 148}},
    {"SALIG", "GD", "SALIN GAMEDAY", "SALIN GD", 8, 3, {163, 255, 188, 255, 163, 255, 36, 50}},
    {"JORAP", "PT", "JORAVO PITCH HD", "JORAVO PT", 4, 0, {135, 71, 247, 255, 135, 71, 227, 247}},
    {"RUNOG", "GL", "RUNORA GOALS TV", "RUNORA GL", 0, 1, {71, 143, 255, 121, 71, 143, 163, 188}},
    {"BREDK", "KK", "BREDOR KICK HD", "BREDOR KK", 7, 2, {37, 255, 121, 255, 37, 255, 13, 117}},
    {"BELAT", "TL", "BELARK TOUCHLINE", "BELARK TL", 3, 3, {228, 81, 247, 255, 228, 81, 72, 93}},
    {"GARIT", "TR", "GARISK TV", "GARISK TR", 10, 0, {100, 71, 125, 255, 100, 71, 71, 88}},
    {"PELVF", "FC", "PELVIK FIELDCAST", "PELVIK FC", 6, 1, {73, 255, 88, 255, 73, 255, 134, 148}},
    {"WENEB", "BL", "WENERA BALL HD", "WENERA BL", 2, 2, {134, 255, 121, 255, 134, 255, 36, 50}},
    {"MIROG", "GD", "MIRONE GAMEDAY", "MIRONE GD", 9, 3, {36, 121, 255, 255, 36, 121, 227, 247}},
    {"LOMUP", "PT", "LOMUNA PITCH HD", "LOMUNA PT", 5, 0, {13, 121, 125, 125, 13, 121, 163, 188}},
    {"NORLG", "GL", "NORLAND GOALS TV", "NORLAND GL", 1, 1, {227, 143, 121, 255, 227, 143, 13, 117}},
    {"ULMOK", "KK", "ULMOS KICK HD", "ULMOS KK", 8, 2, {71, 93, 255, 93, 71, 93, 72, 93}},
    {"KESET", "TL", "KESEL TOUCHLINE", "KESEL TL", 4, 3, {163, 255, 188, 255, 163, 255, 71, 88}},
    {"VENET", "TR", "VENETH TV", "VENETH TR", 0, 0, {135, 71, 247, 255, 135, 71, 134, 148}},
    {"LUNMF", "FC", "LUNMIRA TV", "LUNMIRA FC", 7, 1, {71, 143, 255, 121, 71, 143, 36, 50}},
    {"SELIB", "BL", "SELIN BALL HD", "SELIN BL", 3, 2, {37, 255, 121, 255, 37, 255, 227, 247}},
    {"CALAG", "GD", "CALAVO GAMEDAY", "CALAVO GD", 10, 3, {228, 81, 247, 255, 228, 81, 163, 188}},
    {"KOROP", "PT", "KORORA PITCH HD", "KORORA PT", 6, 0, {100, 71, 125, 255, 100, 71, 13, 117}},
    {"HALDG", "GL", "HALDOR GOALS TV", "HALDOR GL", 2, 1, {73, 255, 88, 255, 73, 255, 72, 93}},
    {"QUIRK", "KK", "QUIRARK KICK HD", "QUIRARK KK", 9, 2, {134, 255, 121, 255, 134, 255, 71, 88}},
    {"ZALIT", "TL", "ZALISK TOUCHLINE", "ZALISK TL", 5, 3, {36, 121, 255, 255, 36, 121, 134, 148}},
    {"DARVT", "TR", "DARVIK TV", "DARVIK TR", 1, 0, {13, 121, 125, 125, 13, 121, 36, 50}},
    {"FENEF", "FC", "FENERA FIELDCAST", "FENERA FC", 8, 1, {227, 143, 121, 255, 227, 143, 227, 247}},
    {"OSTOB", "BL", "OSTONE BALL HD", "OSTONE BL", 4, 2, {71, 93, 255, 93, 71, 93, 163, 188}},
    {"VORUG", "GD", "VORUNA GAMEDAY", "VORUNA GD", 0, 3, {163, 255, 188, 255, 163, 255, 13, 117}},
    {"TORLP", "PT", "TORLAND PITCH HD", "TORLAND PT", 7, 0, {135, 71, 247, 255, 135, 71, 72, 93}},
    {"RADOG", "GL", "RADOS GOALS TV", "RADOS GL", 3, 1, {71, 143, 255, 121, 71, 143, 71, 88}},
    {"MAREK", "KK", "MAREL KICK HD", "MAREL KK", 10, 2, {37, 255, 121, 255, 37, 255, 134, 148}},
    {"PLTA", "RP", "RIO PLATA DEPOR", "RIO PLATA", 6, 3, {228, 81, 247, 255, 228, 81, 36, 50}},
    {"VALLT", "TR", "VALLAND TV", "VALLAND TR", 2, 0, {100, 71, 125, 255, 100, 71, 227, 247}},
    {"SALOF", "FC", "SALOS FIELDCAST", "SALOS FC", 9, 1, {73, 255, 88, 255, 73, 255, 163, 188}},
    {"JOREB", "BL", "JOREL BALL HD", "JOREL BL", 5, 2, {134, 255, 121, 255, 134, 255, 13, 117}},
    {"RUNEG", "GD", "RUNETH GAMEDAY", "RUNETH GD", 1, 3, {36, 121, 255, 255, 36, 121, 72, 93}},
    {"BREMP", "PT", "BREMIRA PITCH HD", "BREMIRA PT", 8, 0, {13, 121, 125, 125, 13, 121, 71, 88}},
    {"BELIG", "GL", "BELIN GOALS TV", "BELIN GL", 4, 1, {227, 143, 121, 255, 227, 143, 134, 148}},
    {"GARAK", "KK", "GARAVO KICK HD", "GARAVO KK", 0, 2, {71, 93, 255, 93, 71, 93, 36, 50}},
    {"LBRT", "LP", "LIBERTY PITCH US", "LIBERTY", 7, 3, {163, 255, 188, 255, 163, 255, 227, 247}},
    {"WENDT", "TR", "WENDOR TV", "WENDOR TR", 3, 0, {135, 71, 247, 255, 135, 71, 163, 188}},
    {"MIRAF", "FC", "MIRARK FIELDCAST", "MIRARK FC", 10, 1, {71, 143, 255, 121, 71, 143, 13, 117}},
    {"LOMIB", "BL", "LOMISK BALL HD", "LOMISK BL", 6, 2, {37, 255, 121, 255, 37, 255, 72, 93}},
    {"NORVG", "GD", "NORVIK GAMEDAY", "NORVIK GD", 2, 3, {228, 81, 247, 255, 228, 81, 71, 88}},
    {"ULMEP", "PT", "ULMERA PITCH HD", "ULMERA PT", 9, 0, {100, 71, 125, 255, 100, 71, 134, 148}},
    {"KESOG", "GL", "KESONE GOALS TV", "KESONE GL", 5, 1, {73, 255, 88, 255, 73, 255, 36, 50}},
    {"VENUK", "KK", "VENUNA KICK HD", "VENUNA KK", 1, 2, {134, 255, 121, 255, 134, 255, 227, 247}},
    {"LUNLT", "TL", "LUNLAND TV", "LUNLAND TL", 8, 3, {36, 121, 255, 255, 36, 121, 163, 188}},
    {"SELOT", "TR", "SELOS TERRACE TV", "SELOS TR", 4, 0, {13, 121, 125, 125, 13, 121, 13, 117}},
    {"CALEF", "FC", "CALEL FIELDCAST", "CALEL FC", 0, 1, {227, 143, 121, 255, 227, 143, 72, 93}},
    {"KOREB", "BL", "KORETH BALL HD", "KORETH BL", 7, 2, {71, 93, 255, 93, 71, 93, 71, 88}},
    {"SVNA", "SV", "SAVANNA SPORT AF", "SAVANNA SP", 3, 3, {163, 255, 188, 255, 163, 255, 134, 148}},
    {"QUIRP", "PT", "QUIRIN PITCH HD", "QUIRIN PT", 10, 0, {135, 71, 247, 255, 135, 71, 36, 50}},
    {"ZALAG", "GL", "ZALAVO GOALS TV", "ZALAVO GL", 6, 1, {71, 143, 255, 121, 71, 143, 227, 247}},
    {"DAROK", "KK", "DARORA KICK HD", "DARORA KK", 2, 2, {37, 255, 121, 255, 37, 255, 163, 188}},
    {"FENDT", "TL", "FENDOR TOUCHLINE", "FENDOR TL", 9, 3, {228, 81, 247, 255, 228, 81, 13, 117}},
    {"NORAT", "TR", "NORAVO TV", "NORAVO TR", 5, 0, {100, 71, 125, 255, 100, 71, 72, 93}},
    {"CRSC", "CS", "CRESCENT SPORTS", "CRESCENT SP", 1, 1, {73, 255, 88, 255, 73, 255, 71, 88}},
    {"TORVB", "BL", "TORVIK BALL HD", "TORVIK BL", 8, 2, {134, 255, 121, 255, 134, 255, 134, 148}},
    {"RADEG", "GD", "RADERA GAMEDAY", "RADERA GD", 4, 3, {36, 121, 255, 255, 36, 121, 36, 50}},
    {"MAROP", "PT", "MARONE PITCH HD", "MARONE PT", 0, 0, {13, 121, 125, 125, 13, 121, 227, 247}},
    {"TAVUG", "GL", "TAVUNA GOALS TV", "TAVUNA GL", 7, 1, {227, 143, 121, 255, 227, 143, 163, 188}},
    {"VALVK", "KK", "VALVIK KICK HD", "VALVIK KK", 3, 2, {71, 93, 255, 93, 71, 93, 13, 117}},
    {"SALET", "TL", "SALERA TOUCHLINE", "SALERA TL", 10, 3, {163, 255, 188, 255, 163, 255, 72, 93}},
    {"JOROT", "TR", "JORONE TV", "JORONE TR", 6, 0, {135, 71, 247, 255, 135, 71, 71, 88}},
    {"RUNUF", "FC", "RUNUNA FIELDCAST", "RUNUNA FC", 2, 1, {71, 143, 255, 121, 71, 143, 134, 148}},
    {"BRELB", "BL", "BRELAND BALL HD", "BRELAND BL", 9, 2, {37, 255, 121, 255, 37, 255, 36, 50}},
    {"BELOG", "GD", "BELOS GAMEDAY", "BELOS GD", 5, 3, {228, 81, 247, 255, 228, 81, 227, 247}},
    {"GAREP", "PT", "GAREL PITCH HD", "GAREL PT", 1, 0, {100, 71, 125, 255, 100, 71, 163, 188}},
    {"PELEG", "GL", "PELETH GOALS TV", "PELETH GL", 8, 1, {73, 255, 88, 255, 73, 255, 13, 117}},
    {"WENMK", "KK", "WENMIRA KICK HD", "WENMIRA KK", 4, 2, {134, 255, 121, 255, 134, 255, 72, 93}},
    {"MIRIT", "TL", "MIRIN TOUCHLINE", "MIRIN TL", 0, 3, {36, 121, 255, 255, 36, 121, 71, 88}},
    {"LOMAT", "TR", "LOMAVO TV", "LOMAVO TR", 7, 0, {13, 121, 125, 125, 13, 121, 134, 148}},
    {"NOROF", "FC", "NORORA FIELDCAST", "NORORA FC", 3, 1, {227, 143, 121, 255, 227, 143, 36, 50}},
    {"ULMDB", "BL", "ULMDOR BALL HD", "ULMDOR BL", 10, 2, {71, 93, 255, 93, 71, 93, 227, 247}},
    {"KESAG", "GD", "KESARK GAMEDAY", "KESARK GD", 6, 3, {163, 255, 188, 255, 163, 255, 163, 188}},
    {"VENIP", "PT", "VENISK PITCH HD", "VENISK PT", 2, 0, {135, 71, 247, 255, 135, 71, 13, 117}},
    {"LUNVG", "GL", "LUNVIK GOALS TV", "LUNVIK GL", 9, 1, {71, 143, 255, 121, 71, 143, 72, 93}},
    {"SELEK", "KK", "SELERA KICK HD", "SELERA KK", 5, 2, {37, 255, 121, 255, 37, 255, 71, 88}},
    {"CALOT", "TL", "CALONE TOUCHLINE", "CALONE TL", 1, 3, {228, 81, 247, 255, 228, 81, 134, 148}},
    {"KORUT", "TR", "KORUNA TV", "KORUNA TR", 8, 0, {100, 71, 125, 255, 100, 71, 36, 50}},
    {"HALLF", "FC", "HALLAND TV", "HALLAND FC", 4, 1, {73, 255, 88, 255, 73, 255, 227, 247}},
    {"QUIRB", "BL", "QUIROS BALL HD", "QUIROS BL", 0, 2, {134, 255, 121, 255, 134, 255, 163, 188}},
    {"ZALEG", "GD", "ZALEL GAMEDAY", "ZALEL GD", 7, 3, {36, 121, 255, 255, 36, 121, 13, 117}},
    {"DAREP", "PT", "DARETH PITCH HD", "DARETH PT", 3, 0, {13, 121, 125, 125, 13, 121, 72, 93}},
    {"FENMG", "GL", "FENMIRA GOALS TV", "FENMIRA GL", 10, 1, {227, 143, 121, 255, 227, 143, 71, 88}},
    {"OSTIK", "KK", "OSTIN KICK HD", "OSTIN KK", 6, 2, {71, 93, 255, 93, 71, 93, 134, 148}},
    {"VORAT", "TL", "VORAVO TOUCHLINE", "VORAVO TL", 2, 3, {163, 255, 188, 255, 163, 255, 36, 50}},
    {"TOROT", "TR", "TORORA TV", "TORORA TR", 9, 0, {135, 71, 247, 255, 135, 71, 227, 247}},
    {"RADDF", "FC", "RADDOR FIELDCAST", "RADDOR FC", 5, 1, {71, 143, 255, 121, 71, 143, 163, 188}},
    {"MARAB", "BL", "MARARK BALL HD", "MARARK BL", 1, 2, {37, 255, 121, 255, 37, 255, 13, 117}},
    {"TAVIG", "GD", "TAVISK GAMEDAY", "TAVISK GD", 8, 3, {228, 81, 247, 255, 228, 81, 72, 93}},
    {"VALOP", "PT", "VALORA PITCH HD", "VALORA PT", 4, 0, {100, 71, 125, 255, 100, 71, 71, 88}},
    {"SALDG", "GL", "SALDOR GOALS TV", "SALDOR GL", 0, 1, {73, 255, 88, 255, 73, 255, 134, 148}},
    {"JORAK", "KK", "JORARK KICK HD", "JORARK KK", 7, 2, {134, 255, 121, 255, 134, 255, 36, 50}},
    {"RUNIT", "TL", "RUNISK TOUCHLINE", "RUNISK TL", 3, 3, {36, 121, 255, 255, 36, 121, 227, 247}},
    {"BREVT", "TR", "BREVIK TV", "BREVIK TR", 10, 0, {13, 121, 125, 125, 13, 121, 163, 188}},
    {"BELEF", "FC", "BELERA FIELDCAST", "BELERA FC", 6, 1, {227, 143, 121, 255, 227, 143, 13, 117}},
    {"GAROB", "BL", "GARONE BALL HD", "GARONE BL", 2, 2, {71, 93, 255, 93, 71, 93, 72, 93}},
    {"PELUG", "GD", "PELUNA GAMEDAY", "PELUNA GD", 9, 3, {163, 255, 188, 255, 163, 255, 71, 88}},
    {"WENLP", "PT", "WENLAND PITCH HD", "WENLAND PT", 5, 0, {135, 71, 247, 255, 135, 71, 134, 148}},
    {"MIROG", "GL", "MIROS GOALS TV", "MIROS GL", 1, 1, {71, 143, 255, 121, 71, 143, 36, 50}},
    {"LOMEK", "KK", "LOMEL KICK HD", "LOMEL KK", 8, 2, {37, 255, 121, 255, 37, 255, 227, 247}},
    {"NORET", "TL", "NORETH TOUCHLINE", "NORETH TL", 4, 3, {228, 81, 247, 255, 228, 81, 163, 188}},
    {"ULMMT", "TR", "ULMMIRA TV", "ULMMIRA TR", 0, 0, {100, 71, 125, 255, 100, 71, 13, 117}},
    {"KESIF", "FC", "KESIN FIELDCAST", "KESIN FC", 7, 1, {73, 255, 88, 255, 73, 255, 72, 93}},
    {"VENAB", "BL", "VENAVO BALL HD", "VENAVO BL", 3, 2, {134, 255, 121, 255, 134, 255, 71, 88}},
    {"PACF", "PI", "PACIFIC ISLES TV", "PACIFIC TV", 10, 3, {36, 121, 255, 255, 36, 121, 134, 148}},
};

// Each row maps a three-letter code to two network indices, one for league fixtures and one for
// cups; most rows repeat one index. The search is linear and the first match wins. The final WLD
// row is reached only when a world-level code has no home-club code to replace it, and it yields
// entry 0.
const zv_tv_market_row zv_tv_market[ZV_TV_MARKETS] = {
    {"ENG", 1, 2}, {"ESP", 7, 8}, {"ITA", 9, 10}, {"GER", 11, 12}, {"ALB", 1, 1}, {"AND", 1, 1},
    {"ARM", 1, 1}, {"AUT", 13, 13}, {"AZE", 1, 1}, {"BLR", 1, 1}, {"BEL", 14, 14},
    {"BIH", 15, 15}, {"BUL", 16, 16}, {"CRO", 17, 17}, {"CYP", 18, 18}, {"CZE", 19, 19},
    {"DEN", 20, 20}, {"EST", 1, 1}, {"FRO", 1, 1}, {"FIN", 1, 1}, {"FRA", 3, 4}, {"GEO", 1, 1},
    {"GIB", 1, 1}, {"GRE", 21, 21}, {"HUN", 22, 22}, {"ISL", 1, 1}, {"ISR", 23, 23},
    {"KAZ", 24, 24}, {"KVX", 1, 1}, {"LVA", 1, 1}, {"LIE", 1, 1}, {"LTU", 1, 1}, {"LUX", 1, 1},
    {"MLT", 1, 1}, {"MDA", 1, 1}, {"MNE", 1, 1}, {"NED", 5, 5}, {"MKD", 1, 1}, {"NIR", 1, 1},
    {"NOR", 25, 25}, {"POL", 26, 26}, {"POR", 6, 6}, {"IRL", 27, 27}, {"ROU", 28, 28},
    {"RUS", 29, 29}, {"SMR", 1, 1}, {"SCO", 30, 30}, {"SRB", 31, 31}, {"SVK", 32, 32},
    {"SVN", 33, 33}, {"SWE", 34, 34}, {"SUI", 35, 35}, {"TUR", 36, 36}, {"UKR", 37, 37},
    {"WAL", 38, 38}, {"ARG", 59, 59}, {"BOL", 59, 59}, {"BRA", 60, 60}, {"CHI", 61, 61},
    {"COL", 62, 62}, {"ECU", 63, 63}, {"PAR", 64, 64}, {"PER", 65, 65}, {"URU", 59, 59},
    {"VEN", 59, 59}, {"AIA", 73, 73}, {"ATG", 74, 74}, {"ARU", 73, 73}, {"BAH", 74, 74},
    {"BRB", 73, 73}, {"BLZ", 74, 74}, {"BER", 73, 73}, {"VGB", 74, 74}, {"CAN", 68, 68},
    {"CAY", 73, 73}, {"CRC", 69, 69}, {"CUB", 74, 74}, {"CUW", 73, 73}, {"DMA", 74, 74},
    {"DOM", 73, 73}, {"SLV", 74, 74}, {"GRN", 73, 73}, {"GUA", 74, 74}, {"GUY", 73, 73},
    {"HAI", 74, 74}, {"HON", 73, 73}, {"JAM", 74, 74}, {"MEX", 70, 70}, {"MSR", 73, 73},
    {"NCA", 74, 74}, {"PAN", 73, 73}, {"PUR", 74, 74}, {"SKN", 73, 73}, {"LCA", 74, 74},
    {"VIN", 73, 73}, {"SUR", 74, 74}, {"TRI", 73, 73}, {"TCA", 74, 74}, {"USA", 67, 67},
    {"VIR", 73, 73}, {"ALG", 75, 75}, {"ANG", 79, 79}, {"BEN", 79, 79}, {"BOT", 79, 79},
    {"BFA", 79, 79}, {"BDI", 79, 79}, {"CMR", 76, 76}, {"CPV", 79, 79}, {"CTA", 79, 79},
    {"CHA", 79, 79}, {"COM", 79, 79}, {"CGO", 79, 79}, {"COD", 79, 79}, {"DJI", 79, 79},
    {"EGY", 77, 77}, {"EQG", 79, 79}, {"ERI", 79, 79}, {"SWZ", 79, 79}, {"ETH", 79, 79},
    {"GAB", 79, 79}, {"GAM", 79, 79}, {"GHA", 78, 78}, {"GUI", 79, 79}, {"GNB", 79, 79},
    {"CIV", 80, 80}, {"KEN", 79, 79}, {"LES", 79, 79}, {"LBR", 79, 79}, {"LBY", 79, 79},
    {"MAD", 79, 79}, {"MWI", 79, 79}, {"MLI", 79, 79}, {"MTN", 79, 79}, {"MRI", 79, 79},
    {"MAR", 81, 81}, {"MOZ", 79, 79}, {"NAM", 79, 79}, {"NIG", 79, 79}, {"NGA", 82, 82},
    {"RWA", 79, 79}, {"STP", 79, 79}, {"SEN", 83, 83}, {"SEY", 79, 79}, {"SLE", 79, 79},
    {"SOM", 79, 79}, {"RSA", 84, 84}, {"SSD", 79, 79}, {"SDN", 79, 79}, {"TAN", 79, 79},
    {"TOG", 79, 79}, {"TUN", 79, 79}, {"UGA", 79, 79}, {"ZAM", 79, 79}, {"ZIM", 79, 79},
    {"AFG", 88, 88}, {"AUS", 86, 86}, {"BHR", 88, 88}, {"BAN", 88, 88}, {"BHU", 88, 88},
    {"BRU", 88, 88}, {"CAM", 88, 88}, {"CHN", 87, 87}, {"TPE", 88, 88}, {"GUM", 88, 88},
    {"HKG", 88, 88}, {"IND", 88, 88}, {"IDN", 88, 88}, {"IRN", 89, 89}, {"IRQ", 88, 88},
    {"JPN", 90, 90}, {"JOR", 88, 88}, {"PRK", 88, 88}, {"KOR", 91, 91}, {"KUW", 88, 88},
    {"KGZ", 88, 88}, {"LAO", 88, 88}, {"LBN", 88, 88}, {"MAC", 88, 88}, {"MAS", 88, 88},
    {"MDV", 88, 88}, {"MNG", 88, 88}, {"MYA", 88, 88}, {"NEP", 88, 88}, {"OMA", 88, 88},
    {"PAK", 88, 88}, {"PLE", 88, 88}, {"PHI", 88, 88}, {"QAT", 92, 92}, {"KSA", 93, 93},
    {"SGP", 88, 88}, {"SRI", 88, 88}, {"SYR", 88, 88}, {"TJK", 88, 88}, {"THA", 94, 94},
    {"TLS", 88, 88}, {"TKM", 88, 88}, {"UAE", 95, 95}, {"UZB", 88, 88}, {"VIE", 88, 88},
    {"YEM", 88, 88}, {"ASA", 135, 135}, {"COK", 135, 135}, {"FIJ", 135, 135}, {"NCL", 135, 135},
    {"NZL", 135, 135}, {"PNG", 135, 135}, {"SAM", 135, 135}, {"SOL", 135, 135}, {"TAH", 135, 135},
    {"TGA", 135, 135}, {"VAN", 135, 135}, {"WLD", 0, 0},
};

// Sixteen sponsor names, matching the declared array size.
const char* const zv_ad_boards[16] = {
    "TESSARON", "ARDEN VALE", "ZARN VELLO", "TURBO 486", "AERO KICK", "KORLU COLA",
    "VESPERINE", "GRANOVEX",  "PIXLAMBRA", "NORDAL OIL", "MOLTA BREW", "QUILMARKA",
    "FERRAMONT", "BRISKELLO", "DUNAVEXA",  "OKRASSA",
};

int zv_tv_badge_ink(int c1)
{
    // Any other value, including ones outside 0..255, gets 255.
    return c1 == 255 || c1 == 121 || c1 == 93 ? 0 : 255;
}

// Copies an entire network entry into out and may then overwrite badge_kind. The copy is a local
// value, so the const table itself never changes.
void zv_tv_broadcaster_for(const zv_match* match, zv_tv_network* out)
{
    if (!out)
        return;
    // Without a match, entry 0 is returned unchanged.
    if (!match) {
        *out = zv_tv_networks[0];
        return;
    }
    // Both the confederation and the fallback nation code come from teams[0].
    const zv_team* home = &match->teams[0];
    int conf = home->confed;
    int level = match->competition_level;
    // This combination skips the market lookup entirely: entry 0 with badge_kind forced to 3.
    if (conf == 6 && level > 2) {
        *out = zv_tv_networks[0];
        out->badge_kind = 3;
        return;
    }
    int cup;
    // Confederation 6 or any level of 2 and above always counts as a cup. Otherwise the channel
    // text decides: any occurrence of "CUP" selects the cup column.
    if (conf == 6 || level >= 2) {
        cup = 1;
    } else {
        // The field is copied into a buffer one byte longer and terminated, so strstr cannot read
        // past the field even when it is full.
        char text[sizeof match->tv_channel_text + 1];
        memcpy(text, match->tv_channel_text, sizeof match->tv_channel_text);
        text[sizeof match->tv_channel_text] = 0;
        cup = strstr(text, "CUP") != nullptr;
    }
    // The competition's nation, or the home club's own for a world-level fixture.
    char code[4] = {0, 0, 0, 0};
    // Only three bytes are copied, and code[3] stays 0 as the terminator.
    memcpy(code, match->comp_code, 3);
    // For example, comp_code "WLD" with a home code "ITA" searches the market table for ITA. With
    // an empty home code, "WLD" itself is searched.
    if ((code[0] == 0 || strcmp(code, "WLD") == 0) && home->code[0]) {
        memcpy(code, home->code, 3);
        code[3] = 0;
    }
    int network = -1;
    // An empty code skips the search and goes straight to the confederation default.
    for (int i = 0; i < ZV_TV_MARKETS && code[0]; i++) {
        if (strcmp(code, zv_tv_market[i].code) == 0) {
            network = cup ? zv_tv_market[i].cup : zv_tv_market[i].league;
            break;
        }
    }
    // With no market row, confederations 0..5 map to their default network. Any other value,
    // including negatives, gets entry 0.
    if (network < 0) {
        static const int by_confed[6] = {1, 59, 67, 79, 85, 135};
        network = conf >= 0 && conf < 6 ? by_confed[conf] : 0;
    }
    // Guards the final index against the table size.
    if (network >= ZV_TV_NETWORKS)
        network = 0;
    *out = zv_tv_networks[network];
    // This must come after the copy above, which would otherwise overwrite it.
    if (level >= 2)
        out->badge_kind = 3;
}
