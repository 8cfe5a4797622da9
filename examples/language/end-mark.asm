; Prints "ok" when the input is empty: the first getc reads 26.
.cell c
.cell t
    getc $ c
    == $ c @ 26 $ t
    if $ t @ empty
    halt
empty:
    print "ok\n"
    halt
