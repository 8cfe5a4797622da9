; Task: print the letters j down to a on one line: "jihgfedcba".
; Reads ten bytes with getc and prints "ok" for each one that is the letter
; expected there. getc skips nothing: a blank is a byte like any other.
.cell letter = 'j'       ; the letter expected next
.cell byte
.cell t

next:
    getc $ byte
    == $ byte $ letter $ t
    if $ t @ right
    jmp @ advance
right:
    print "ok\n"
advance:
    - $ letter @ 1 $ letter
    < $ letter @ 'a' $ t
    if $ t @ -1              ; past 'a': done
    jmp @ next
