/* A stand-in export plug-in. PLUGIN_KIND chooses what "GetName" answers:
   0 no GetName at all, 1 an ASCII name, 2 a Japanese name in code page 932,
   3 a null pointer, 4 "Valid <PLUGIN_INDEX>". */
#include <stddef.h>

#define KV_STR2(x) #x
#define KV_STR(x) KV_STR2(x)

#if PLUGIN_KIND != 0
const char* GetName(void)
{
#if PLUGIN_KIND == 1
    return "Web Export";
#elif PLUGIN_KIND == 2
    return "\x83\x65\x83\x58\x83\x67\x8f\x6f\x97\xcd"; /* テスト出力 */
#elif PLUGIN_KIND == 3
    return NULL;
#else
    return "Valid " KV_STR(PLUGIN_INDEX);
#endif
}
#endif

int Export(void)
{
    return 0;
}
