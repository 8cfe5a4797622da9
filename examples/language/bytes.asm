; Prints the codes of the first four input bytes, 26 for the end of input.
.cell c
    getc $ c
    puti $ c
    putc @ ' '
    getc $ c
    puti $ c
    putc @ ' '
    getc $ c
    puti $ c
    putc @ ' '
    getc $ c
    puti $ c
    putc @ '\n'
    halt
