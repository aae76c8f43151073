#!/usr/bin/env bash
# dialogue-cases.sh STRDEMO: dialogue.sh writes what STRDEMO writes for each pair of words below:
# unequal, equal, of different lengths, holding what a shell's substitution would take (&, \, *).
set -euo pipefail
strdemo=$1
status=0
for words in "hello world" "same same" "a ab" "ab a" "x&y x&y" 'a\b a\b' "*.c *.c"; do
    read -r word1 word2 <<<"$words"
    expected=$(bash "$(dirname "$0")/dialogue.sh" "$word1" "$word2")
    got=$(printf '%s %s\n' "$word1" "$word2" | "$strdemo")
    if [[ $got != "$expected" ]]; then
        echo "for $words, dialogue.sh writes:"$'\n'"$expected"$'\n'"and strdemo:"$'\n'"$got" >&2
        status=1
    fi
done
exit $status
