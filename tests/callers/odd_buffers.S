/* str1 and str2 at odd addresses, as a program in another language may place them: 30 bytes
 * each, str1 one byte past a 16-byte boundary and str2 right after it. */
    .data
    .balign 16
    .byte 0
    .globl str1
    .type str1, @object
    .size str1, 30
str1:
    .zero 30
    .globl str2
    .type str2, @object
    .size str2, 30
str2:
    .zero 30
    .section .note.GNU-stack, "", @progbits
