; The first draft of program.asm. It tries the divisors d of x while
; d*d < x, and so never tries the root of a square: 4, 9, 25 and 961 pass as
; primes. `taskcheck --search --checker draft.txt` finds it.
.const COUNT 10
.cell left = COUNT
.cell before = 1         ; the number before; the first must be greater than 1
.cell x
.cell d
.cell q
.cell t

next:
    geti $ x
    < $ before $ x $ t
    = $ before $ x
    if $ t @ try             ; greater than the one before: try its divisors
    jmp @ advance
try:
    = $ d @ 2
divide:
    * $ d $ d $ q
    < $ q $ x $ t            ; d*d < x: d may divide x
    if $ t @ test
    jmp @ right
test:
    / $ x $ d $ q
    * $ q $ d $ t
    == $ t $ x $ t           ; d divides x
    if $ t @ advance
    + $ d @ 1 $ d
    jmp @ divide
right:
    print "ok\n"
advance:
    - $ left @ 1 $ left
    if $ left @ next
    halt
