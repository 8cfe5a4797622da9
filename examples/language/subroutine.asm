; Calls a subroutine that prints "ok", twice.
.cell return at 9
    call @ print_ok $ return
    call @ print_ok $ return
    halt
print_ok:
    print "ok\n"
    ret $ return
