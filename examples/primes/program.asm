; Task: print ten different primes, one per line, in increasing order.
;
; Reads ten integers with geti and prints "ok" for each one that is greater
; than the number before it and a prime. A number x is tried by every
; divisor d from 2 while d <= x / d: that is d*d <= x without the product,
; which would wrap for an x near 2^31.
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
    / $ x $ d $ q
    < $ q $ d $ t            ; d > x / d: no divisor is left, x is a prime
    if $ t @ right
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
