#!/bin/sh
# Runs a command that starts checkers on a fresh tmpfs over /tmp where a mount
# namespace can be made (root, / a mount point), so that its records never
# meet those of other checks on the machine; elsewhere on the real /tmp, where
# the CTest lock eval_record keeps this suite's checks to one at a time.
# The entries of the real /tmp that the working directory or an argument
# names (a path, or NAME=PATH) stay visible in the tmpfs: a tree cloned under
# /tmp is found where it is. The tmpfs is made on /mnt of the new namespace,
# those entries are bound into it, and the whole moves onto /tmp.
#   with_private_tmp.sh COMMAND [ARGUMENT...]
if ! unshare --mount --propagation private true 2>/dev/null; then
  exec "$@"
fi
exec unshare --mount --propagation private -- sh -c '
  set -e
  mount -t tmpfs tmpfs /mnt
  chmod 1777 /mnt
  for argument in "$PWD" "$@"; do
    path=${argument#*=}
    case $path in /tmp/?*) ;; *) continue ;; esac
    entry=${path#/tmp/}
    entry=${entry%%/*}
    [ "$entry" != _eval.score ] && [ -e "/tmp/$entry" ] && [ ! -e "/mnt/$entry" ] || continue
    if [ -d "/tmp/$entry" ]; then mkdir "/mnt/$entry"; else : >"/mnt/$entry"; fi
    mount --bind "/tmp/$entry" "/mnt/$entry"
  done
  mount --move /mnt /tmp
  exec "$@"' sh "$@"
