; Adds the numbers of the input up to a 0 and prints the sum.
.cell n
.cell sum
read:
    geti $ n
    if $ n @ add
    jmp @ done
add:
    + $ sum $ n $ sum
    jmp @ read
done:
    puti $ sum
    putc @ '\n'
    halt
