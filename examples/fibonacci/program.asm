; Task: print the first ten Fibonacci numbers, 1 1 2 3 5 8 13 21 34 55,
; one per line. The checker works them out itself and prints "ok" for each
; number of the contestant's output that is right.
.cell want = 1    ; the number the contestant must print next
.cell after = 1   ; the one after it
.cell got         ; the number the contestant printed
.cell left = 10   ; numbers still to check
.cell same
.cell sum

loop:
  geti $ got
  == $ got $ want $ same
  if $ same @ right
wrong:
  jmp @ advance       ; a wrong number scores nothing
right:
  print "ok\n"
advance:
  + $ want $ after $ sum
  = $ want $ after
  = $ after $ sum
  - $ left @ 1 $ left
  if $ left @ loop
  halt
