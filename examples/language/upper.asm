; Copies the first line of the input in capitals; stops at a line feed or at
; the end of the input.
.cell c
.cell t
next:
    getc $ c
    == $ c @ '\n' $ t
    if $ t @ done
    == $ c @ 26 $ t
    if $ t @ done
    < $ c @ 'a' $ t
    if $ t @ copy
    < @ 'z' $ c $ t
    if $ t @ copy
    - $ c @ 'a'-'A' $ c
copy:
    putc $ c
    jmp @ next
done:
    putc @ '\n'
    halt
