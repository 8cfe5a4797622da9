; Prints 1 to 5, one number a line.
.cell i = 1
.cell t
loop:
    puti $ i
    putc @ '\n'
    + $ i @ 1 $ i
    < @ 5 $ i $ t
    if $ t @ -1
    jmp @ loop
