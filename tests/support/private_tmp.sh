# Sourced by the test scripts that start checkers: with_private_tmp runs a
# command on a fresh tmpfs over /tmp where a mount namespace can be made (root,
# / a mount point), so that its records never meet those of other checks on
# the machine; elsewhere on the real /tmp, where the CTest lock eval_record
# keeps this suite's checks to one at a time. The command and its files must
# lie outside /tmp, which the tmpfs hides.
with_private_tmp() {
  if unshare --mount --propagation private true 2>/dev/null; then
    unshare --mount --propagation private -- sh -c 'mount -t tmpfs tmpfs /tmp && exec "$@"' sh "$@"
  else
    "$@"
  fi
}
