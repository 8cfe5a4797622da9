; Task: print the sums of ten pairs of integers, one sum per line.
; The pairs are a table in memory, pair k in cells 2k and 2k+1 of it; p
; points at the current pair, and "# p" reads its first number.
.array pairs at 100 = 3 4  10 -2  -7 -8  100 23  0 0  -5 5  2147483647 -1  12 30  -100 1  999 1
.cell p at 0 = pairs
.cell answer
.cell sum
.cell second             ; the address of the pair's second number

next:
    geti $ answer
    + # p @ 0 $ sum
    + $ p @ 1 $ second
    + $ sum # second $ sum
    == $ answer $ sum $ sum
    if $ sum @ right
    jmp @ advance
right:
    print "ok\n"
advance:
    + $ p @ 2 $ p
    < $ p @ pairs+20 $ sum
    if $ sum @ next
    halt
