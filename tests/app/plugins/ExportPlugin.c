/* A stand-in export plug-in. PLUGIN_KIND chooses what "GetName" answers:
   0 no GetName at all, 1 an ASCII name, 2 a Japanese name in code page 932,
   3 a null pointer, 4 "Valid <PLUGIN_INDEX>". Broken ones, as found in the
   field: 5 GetName is a variable, 6 GetName is declared with another type
   and answers a number, 7 Export is a variable, 8 Export calls a function
   no library defines. */
#include <stddef.h>

#define KV_STR2(x) #x
#define KV_STR(x) KV_STR2(x)

#if PLUGIN_KIND == 5
const char* GetName = "Variable";
#elif PLUGIN_KIND == 6
/* The number is fixed and below the lowest address a process may map, so
   that reading it as text fails every time; a number made from the argument
   would depend on what the caller left in the register, and under the
   address sanitizer it sometimes lands in readable shadow memory. */
int GetName(int value)
{
    (void)value;
    return 0x7B;
}
#elif PLUGIN_KIND != 0
const char* GetName(void)
{
#if PLUGIN_KIND == 1
    return "Web Export";
#elif PLUGIN_KIND == 2
    return "\x83\x65\x83\x58\x83\x67\x8f\x6f\x97\xcd"; /* テスト出力 */
#elif PLUGIN_KIND == 3
    return NULL;
#elif PLUGIN_KIND == 7 || PLUGIN_KIND == 8
    return "Broken Export";
#else
    return "Valid " KV_STR(PLUGIN_INDEX);
#endif
}
#endif

#if PLUGIN_KIND == 7
int Export = 7;
#elif PLUGIN_KIND == 8
void kv_defined_nowhere(void);
int Export(void)
{
    kv_defined_nowhere();
    return 0;
}
#else
int Export(void)
{
    return 0;
}
#endif
