/* The parent's own read_word target, beside strkit's word reader. */
int read_word(void);

int read_word(void)
{
    return 0;
}
