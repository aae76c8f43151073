/* Loads the library named by argv[1] with dlopen and calls mystrcmp through it. Built with and
 * without -DWITH_BUFFERS; with them it must export str1 and str2 for the library to bind. */
#include <dlfcn.h>
#include <stdio.h>
#include <string.h>

#ifdef WITH_BUFFERS
char str1[30] = "hello";
char str2[30] = "world";
#endif

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    void *library = dlopen(argv[1], RTLD_NOW);
    if (library == NULL) {
        printf("%s\n", dlerror());
        return 1;
    }
    void *symbol = dlsym(library, "mystrcmp");
    int (*compare)(void);
    memcpy(&compare, &symbol, sizeof compare);
    printf("mystrcmp: %d\n", compare());
    dlclose(library);
    return 0;
}
