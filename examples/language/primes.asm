; Expects the first five primes, and prints "ok" for each one that is right.
.array primes at 100 = 2 3 5 7 11
.cell p at 0 = primes     ; the prime expected next
.cell n
.cell t
next:
    geti $ n
    == $ n # p $ t
    if $ t @ right
    jmp @ advance
right:
    print "ok\n"
advance:
    + $ p @ 1 $ p
    < $ p @ primes+5 $ t
    if $ t @ next
    halt
