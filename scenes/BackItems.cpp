// The hidden items of the three bonus scenes: where each lies and the tint that blends it into
// its picture, in the order of hit tests, hints and drawing.

#include "scenes/Back.h"

unsigned char g_bItemFound[HIDDEN_ITEM_COUNT];
float g_fItemHintTimer = 0;

const POINT g_HiddenItemsBack2[HIDDEN_ITEM_COUNT] = {
    {46, 36},   {92, 134},  {173, 82},  {78, 303},  {29, 441},  {141, 419}, {7, 568},   {284, 568},
    {370, 457}, {505, 478}, {508, 192}, {734, 175}, {734, 308}, {794, 488}, {655, 523},
};
const DWORD g_HiddenItemColorsBack2[HIDDEN_ITEM_COUNT] = {
    0xFFAD5200, 0xFFAD5200, 0xFFAD5200, 0xFF352B09, 0xFF725907, 0xFF3E2609, 0xFF6E5407, 0xFF3E2E17,
    0xFF725907, 0xFF725907, 0xFF3C311F, 0xFF423623, 0xFF9E6D29, 0xFF574626, 0xFF574403,
};
const POINT g_HiddenItemsBack3[HIDDEN_ITEM_COUNT] = {
    {8, 136},   {100, 227}, {38, 543},  {445, 90},  {134, 315}, {142, 409}, {172, 589}, {334, 422},
    {719, 473}, {551, 108}, {544, 226}, {572, 379}, {548, 462}, {780, 136}, {715, 344},
};
const DWORD g_HiddenItemColorsBack3[HIDDEN_ITEM_COUNT] = {
    0xFF14100F, 0xFF151310, 0xFF201916, 0xFF514B27, 0xFF0E0D0C, 0xFF251C15, 0xFF271A11, 0xFF514B27,
    0xFF2E2A27, 0xFF1A1916, 0xFF1C1A17, 0xFF373016, 0xFF281E16, 0xFF241F21, 0xFF29231E,
};
const POINT g_HiddenItemsBack4[HIDDEN_ITEM_COUNT] = {
    {32, 57},   {12, 388},  {24, 502},  {63, 576},  {86, 253},  {178, 114}, {304, 46},  {322, 269},
    {377, 467}, {445, 369}, {514, 215}, {570, 584}, {731, 323}, {639, 197}, {777, 85},
};
const DWORD g_HiddenItemColorsBack4[HIDDEN_ITEM_COUNT] = {
    0xFF3E3028, 0xFF22170F, 0xFF31271B, 0xFF170F09, 0xFF372B24, 0xFFB38B51, 0xFF5F3F23, 0xFF5B2210,
    0xFF5B4128, 0xFF312112, 0xFF6B4A29, 0xFF1A130E, 0xFFC69953, 0xFFAAA095, 0xFF6E4B31,
};
