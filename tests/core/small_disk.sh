#!/bin/sh
# small_disk.sh mount|unmount FOLDER: mounts a tmpfs of 256 KiB at FOLDER (or
# takes it away again), so that the core tests can fill a disk to its last
# byte. Only root may mount; for anyone else FOLDER stays an ordinary folder,
# and the tests that need a full disk are skipped.
set -u
folder=$2
case $1 in
  mount)
    mkdir -p "$folder"
    if ! mountpoint -q "$folder" && [ "$(id -u)" = 0 ]; then
      mount -t tmpfs -o size=256k,mode=0777 velmoric-small-disk "$folder" ||
        echo "no small disk: tmpfs could not be mounted at $folder" >&2
    fi ;;
  unmount)
    if mountpoint -q "$folder"; then umount "$folder"; fi
    rm -rf "$folder" ;;
  *)
    echo "usage: small_disk.sh mount|unmount FOLDER" >&2
    exit 2 ;;
esac
exit 0
