#!/usr/bin/python3
"""Lists a compound file with olefile, an independent reader: one line per
element, "storage <path>" or "stream <path> <size> <hex bytes>", paths
joined with "/", in olefile's order. Exit status 2 when olefile refuses the
file."""
import sys

import olefile


def main():
    try:
        ole = olefile.OleFileIO(sys.argv[1])
    except Exception as error:  # olefile raises several kinds
        print("refused", error)
        return 2
    for path in ole.listdir(streams=True, storages=True):
        name = "/".join(path)
        if ole.get_type(path) == olefile.STGTY_STORAGE:
            print("storage", name)
        else:
            data = ole.openstream(path).read()
            print("stream", name, len(data), data.hex())
    ole.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
