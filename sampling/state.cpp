// The program-wide variables, in the order the chief header gives them.
#include "tintora.h"

// Gives storage to the state that carries over from pass to pass; with static storage and no
// initialisers, the numbers start at zero.
int32_t __LONG_IMG;
int32_t __LONG_IMGW;
int32_t __LONG_IMGH;
uint32_t __ULONG_SAMPLECOUNT;
double __DOUBLE_SUMR;
double __DOUBLE_SUMG;
double __DOUBLE_SUMB;
int16_t __INTEGER_HOVERR;
int16_t __INTEGER_HOVERG;
int16_t __INTEGER_HOVERB;
double __DOUBLE_HOVERINTENSITY;
double __DOUBLE_HOVERLUMINOSITY;
double __DOUBLE_AVGR;
double __DOUBLE_AVGG;
double __DOUBLE_AVGB;
int32_t __LONG_MOUSEX;
int32_t __LONG_MOUSEY;
// Holds a real position only while __INTEGER_HAVELASTSAMPLE is nonzero.
int32_t __LONG_LASTSAMPLEX;
int32_t __LONG_LASTSAMPLEY;
int16_t __INTEGER_HAVELASTSAMPLE;
std::string __STRING_FILENAME;
int32_t __LONG_MX;
int32_t __LONG_MY;
int32_t __LONG_MB;
