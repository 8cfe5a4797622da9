; Three instructions 3333334 times: one instruction more than the budget.
.cell i
.cell t
loop:
    + $ i @ 1 $ i
    < $ i @ 3333334 $ t
    if $ t @ loop
    halt
