; Task: print, one per line, the temperatures -40 -17 0 12 37 100 -273 21 5 1
; (degrees Celsius) in degrees Fahrenheit, rounded down: F = floor(9C/5) + 32.
;
; Reads ten integers with geti and prints "ok" for each one that is right.
; The machine's division rounds down when the divisor is positive, as the
; statement does, so 9C/5 needs no correction for a negative C.
.const COUNT 10
.array celsius = -40 -17 0 12 37 100 -273 21 5 1
.cell p = celsius        ; the temperature to check next
.cell answer
.cell f
.cell t

next:
    geti $ answer
    * # p @ 9 $ f
    / $ f @ 5 $ f
    + $ f @ 32 $ f
    == $ answer $ f $ t
    if $ t @ right
    jmp @ advance
right:
    print "ok\n"
advance:
    + $ p @ 1 $ p
    < $ p @ celsius+COUNT $ t
    if $ t @ next
    halt
