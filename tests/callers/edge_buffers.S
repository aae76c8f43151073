/* str2, then str1 ending flush against a page that the program makes inaccessible: a read past
 * str1's 30 bytes faults. */
    .data
    .balign 4096
    .zero 4096 - 60
    .globl str2
    .type str2, @object
    .size str2, 30
str2:
    .zero 30
    .globl str1
    .type str1, @object
    .size str1, 30
str1:
    .zero 30
    .globl guard_page
    .type guard_page, @object
    .size guard_page, 4096
guard_page:
    .zero 4096
    .section .note.GNU-stack, "", @progbits
