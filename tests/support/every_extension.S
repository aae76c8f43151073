/* One instruction of each extension that cmake/levels.cmake records, for the test of the check that
 * holds each build to its level's instructions (Elf.Instructions.*): never run, only read. */
    .text
    .globl strkit_every_extension
    .type strkit_every_extension, @function
strkit_every_extension:
    /* x86-64-v2 */
    addsubpd %xmm1, %xmm0           /* SSE3 */
    pshufb %xmm1, %xmm0             /* SSSE3 */
    ptest %xmm1, %xmm0              /* SSE4.1 */
    pcmpistri $0, %xmm1, %xmm0      /* SSE4.2 */
    popcnt %rax, %rbx               /* POPCNT */
    lock cmpxchg16b (%rdi)          /* CMPXCHG16B, behind a prefix */
    lahf                            /* LAHF-SAHF */
    /* x86-64-v3 */
    vpxor %ymm1, %ymm1, %ymm0       /* AVX, AVX2, FMA or F16C */
    andn %rax, %rbx, %rcx           /* BMI1 */
    shrx %rax, %rbx, %rcx           /* BMI2 */
    lzcnt %rax, %rbx                /* LZCNT */
    movbe (%rdi), %rax              /* MOVBE */
    xgetbv                          /* XSAVE */
    /* x86-64-v4 */
    vpminub %zmm1, %zmm2, %zmm0     /* AVX-512 */
    /* no level's */
    aesenc %xmm1, %xmm0             /* AES */
    ret
    .size strkit_every_extension, .-strkit_every_extension
    .section .note.GNU-stack,"",@progbits
