; Reads numbers k and jumps through the table: 0 prints A, 1 prints B, 2 halts.
.array table at 200 = case_a case_b stop
.cell k at 0
read:
    geti $ k
    + $ k @ table $ k       ; k := the address of entry k
    if @ 1 # k
case_a:
    print "A\n"
    jmp @ read
case_b:
    print "B\n"
    jmp @ read
stop:
    halt
