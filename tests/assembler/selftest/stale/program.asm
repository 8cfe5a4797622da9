; prints A
putc @ 65
halt
