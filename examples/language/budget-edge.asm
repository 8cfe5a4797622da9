; Three instructions 3333333 times, then a halt: 10,000,000 instructions.
.cell i
.cell t
loop:
    + $ i @ 1 $ i
    < $ i @ 3333333 $ t
    if $ t @ loop
    halt
