; Reads a count n and n numbers, then prints them in reverse order.
.const BUFFER 100
.cell n
.cell p                  ; the cell of the next number
.cell end
.cell t
    geti $ n
    = $ p @ BUFFER
    + $ n @ BUFFER $ end
read:
    < $ p $ end $ t
    if $ t @ store
    jmp @ write
store:
    geti # p
    + $ p @ 1 $ p
    jmp @ read
write:
    < @ BUFFER $ p $ t
    if $ t @ back
    halt
back:
    - $ p @ 1 $ p
    puti # p
    putc @ '\n'
    jmp @ write
