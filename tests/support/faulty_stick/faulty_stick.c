// A faulty or counterfeit USB stick for the tests: a folder passed through
// FUSE that can claim more room than it has, silently drop what is written
// past a limit, and turn one byte of a file when it is read.
//
//   faulty_stick [--capacity=BYTES] [--keep=BYTES] [--flip=NAME:OFFSET] [--slow-reads=MS]
//                BACKING MOUNTPOINT [fuse options]
//
//   --capacity  statfs reports BYTES in all; the files' sizes count as used
//   --keep      only the first BYTES written (over all files, in write order)
//               are stored; later writes succeed, but leave holes (zeros)
//   --flip      the byte at OFFSET of every file named NAME reads back with
//               its bits inverted (the backing folder keeps it intact)
//   --slow-reads every read takes MS milliseconds longer, as on a slow stick
//
// Runs single-threaded, with the kernel's default caching: a file opened
// again is read through here, not from the page cache.

#define _GNU_SOURCE
#define FUSE_USE_VERSION 31

#include <fuse.h>

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <ftw.h>
#include <limits.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#define BLOCK 4096ULL
#define CHECK(call) ((call) == -1 ? -errno : 0)

struct stick_options {
    unsigned long long capacity; // 0: the backing folder's own
    unsigned long long keep;
    char *flip;
    unsigned int slow_reads; // milliseconds
};
static struct stick_options options = {.keep = ULLONG_MAX};

static const struct fuse_opt option_table[] = {
    {"--capacity=%llu", offsetof(struct stick_options, capacity), 0},
    {"--keep=%llu", offsetof(struct stick_options, keep), 0},
    {"--flip=%s", offsetof(struct stick_options, flip), 0},
    {"--slow-reads=%u", offsetof(struct stick_options, slow_reads), 0},
    FUSE_OPT_END,
};

static char *backing; // absolute: the daemon leaves the working directory
static int backing_fd = -1;
static unsigned long long kept; // bytes stored so far, toward --keep
static const char *flip_name;
static off_t flip_offset;
static unsigned long long used; // statfs' sum over the backing folder

// Paths relative to the backing folder, for the *at calls.
static const char *rel(const char *path)
{
    return path[1] ? path + 1 : ".";
}

static int fd_of(const struct fuse_file_info *fi)
{
    return (int)fi->fh;
}

static int stick_getattr(const char *path, struct stat *st, struct fuse_file_info *fi)
{
    if (fi)
        return CHECK(fstat(fd_of(fi), st));
    return CHECK(fstatat(backing_fd, rel(path), st, AT_SYMLINK_NOFOLLOW));
}

static int stick_readdir(const char *path, void *buf, fuse_fill_dir_t filler, off_t offset,
                         struct fuse_file_info *fi, enum fuse_readdir_flags flags)
{
    (void)offset, (void)fi, (void)flags;
    int fd = openat(backing_fd, rel(path), O_RDONLY | O_DIRECTORY);
    if (fd == -1)
        return -errno;
    DIR *dir = fdopendir(fd);
    if (!dir) {
        int error = errno;
        close(fd);
        return -error;
    }
    struct dirent *entry;
    while ((entry = readdir(dir)))
        if (filler(buf, entry->d_name, NULL, 0, 0))
            break;
    closedir(dir);
    return 0;
}

static int stick_mkdir(const char *path, mode_t mode)
{
    return CHECK(mkdirat(backing_fd, rel(path), mode));
}

static int stick_rmdir(const char *path)
{
    return CHECK(unlinkat(backing_fd, rel(path), AT_REMOVEDIR));
}

static int stick_unlink(const char *path)
{
    return CHECK(unlinkat(backing_fd, rel(path), 0));
}

static int stick_rename(const char *from, const char *to, unsigned int flags)
{
    return CHECK(renameat2(backing_fd, rel(from), backing_fd, rel(to), flags));
}

// O_DIRECT stays with the kernel: the buffers handed down here are not aligned.
static int open_file(const char *path, int flags, mode_t mode, struct fuse_file_info *fi)
{
    int fd = openat(backing_fd, rel(path), flags & ~O_DIRECT, mode);
    if (fd == -1)
        return -errno;
    fi->fh = (uint64_t)fd;
    return 0;
}

static int stick_create(const char *path, mode_t mode, struct fuse_file_info *fi)
{
    return open_file(path, fi->flags | O_CREAT, mode, fi);
}

static int stick_open(const char *path, struct fuse_file_info *fi)
{
    return open_file(path, fi->flags, 0, fi);
}

static int stick_read(const char *path, char *buf, size_t size, off_t offset, struct fuse_file_info *fi)
{
    if (options.slow_reads > 0)
        usleep(options.slow_reads * 1000U);
    ssize_t n = pread(fd_of(fi), buf, size, offset);
    if (n == -1)
        return -errno;
    if (flip_name && offset <= flip_offset && flip_offset < offset + n
        && strcmp(strrchr(path, '/') + 1, flip_name) == 0)
        buf[flip_offset - offset] = (char)~buf[flip_offset - offset];
    return (int)n;
}

static int stick_write(const char *path, const char *buf, size_t size, off_t offset, struct fuse_file_info *fi)
{
    (void)path;
    unsigned long long room = kept < options.keep ? options.keep - kept : 0;
    size_t stored = size < room ? size : (size_t)room;
    if (stored > 0) {
        ssize_t n = pwrite(fd_of(fi), buf, stored, offset);
        if (n == -1)
            return -errno;
        kept += (unsigned long long)n;
        if ((size_t)n < stored)
            return (int)n;
    }
    if (stored < size) { // dropped, but the file grows as if it had been written
        struct stat st;
        off_t end = offset + (off_t)size;
        if (fstat(fd_of(fi), &st) == -1 || (st.st_size < end && ftruncate(fd_of(fi), end) == -1))
            return -errno;
    }
    return (int)size;
}

static int stick_truncate(const char *path, off_t size, struct fuse_file_info *fi)
{
    if (fi)
        return CHECK(ftruncate(fd_of(fi), size));
    int fd = openat(backing_fd, rel(path), O_WRONLY);
    if (fd == -1)
        return -errno;
    int result = CHECK(ftruncate(fd, size));
    close(fd);
    return result;
}

static int stick_release(const char *path, struct fuse_file_info *fi)
{
    (void)path;
    close(fd_of(fi));
    return 0;
}

static int stick_flush(const char *path, struct fuse_file_info *fi)
{
    (void)path, (void)fi;
    return 0;
}

static int stick_fsync(const char *path, int datasync, struct fuse_file_info *fi)
{
    (void)path;
    return CHECK(datasync ? fdatasync(fd_of(fi)) : fsync(fd_of(fi)));
}

static int stick_fsyncdir(const char *path, int datasync, struct fuse_file_info *fi)
{
    (void)datasync, (void)fi;
    int fd = openat(backing_fd, rel(path), O_RDONLY | O_DIRECTORY);
    if (fd == -1)
        return -errno;
    int result = CHECK(fsync(fd));
    close(fd);
    return result;
}

static int add_used(const char *path, const struct stat *st, int type, struct FTW *ftw)
{
    (void)path, (void)ftw;
    if (type == FTW_F)
        used += ((unsigned long long)st->st_size + BLOCK - 1) / BLOCK * BLOCK;
    return 0;
}

// With --capacity, free is what a counterfeit claims: the capacity less the
// files' sizes, holes included.
static int stick_statfs(const char *path, struct statvfs *st)
{
    (void)path;
    if (fstatvfs(backing_fd, st) == -1)
        return -errno;
    if (options.capacity == 0)
        return 0;
    used = 0;
    nftw(backing, add_used, 16, FTW_PHYS);
    st->f_bsize = st->f_frsize = BLOCK;
    st->f_blocks = options.capacity / BLOCK;
    st->f_bfree = st->f_bavail = used < options.capacity ? (options.capacity - used) / BLOCK : 0;
    return 0;
}

static int stick_utimens(const char *path, const struct timespec tv[2], struct fuse_file_info *fi)
{
    if (fi)
        return CHECK(futimens(fd_of(fi), tv));
    return CHECK(utimensat(backing_fd, rel(path), tv, AT_SYMLINK_NOFOLLOW));
}

// A stick's file system has no modes to keep.
static int stick_chmod(const char *path, mode_t mode, struct fuse_file_info *fi)
{
    (void)path, (void)mode, (void)fi;
    return 0;
}

static const struct fuse_operations operations = {
    .getattr = stick_getattr,
    .readdir = stick_readdir,
    .mkdir = stick_mkdir,
    .rmdir = stick_rmdir,
    .create = stick_create,
    .open = stick_open,
    .read = stick_read,
    .write = stick_write,
    .truncate = stick_truncate,
    .unlink = stick_unlink,
    .rename = stick_rename,
    .release = stick_release,
    .fsync = stick_fsync,
    .fsyncdir = stick_fsyncdir,
    .flush = stick_flush,
    .statfs = stick_statfs,
    .utimens = stick_utimens,
    .chmod = stick_chmod,
};

// The first argument that is no option names the backing folder; the rest go to FUSE.
static int take_backing(void *data, const char *arg, int key, struct fuse_args *outargs)
{
    (void)data, (void)outargs;
    if (key != FUSE_OPT_KEY_NONOPT || backing)
        return 1;
    backing = realpath(arg, NULL);
    if (!backing) {
        fprintf(stderr, "faulty_stick: %s: %s\n", arg, strerror(errno));
        return -1;
    }
    return 0;
}

int main(int argc, char *argv[])
{
    struct fuse_args args = FUSE_ARGS_INIT(argc, argv);
    if (fuse_opt_parse(&args, &options, option_table, take_backing) == -1)
        return 1;
    if (!backing) {
        fprintf(stderr, "usage: %s [--capacity=BYTES] [--keep=BYTES] [--flip=NAME:OFFSET] [--slow-reads=MS] BACKING MOUNTPOINT"
                        " [fuse options]\n",
                argv[0]);
        return 1;
    }
    if (options.flip) {
        char *colon = strrchr(options.flip, ':');
        char *end = NULL;
        if (colon)
            flip_offset = (off_t)strtoll(colon + 1, &end, 10);
        if (!colon || colon == options.flip || end == colon + 1 || *end || flip_offset < 0) {
            fprintf(stderr, "faulty_stick: --flip wants NAME:OFFSET, not %s\n", options.flip);
            return 1;
        }
        *colon = '\0';
        flip_name = options.flip;
    }
    backing_fd = open(backing, O_RDONLY | O_DIRECTORY);
    if (backing_fd == -1) {
        fprintf(stderr, "faulty_stick: %s: %s\n", backing, strerror(errno));
        return 1;
    }
    fuse_opt_add_arg(&args, "-s"); // the counters are not shared between threads
    int result = fuse_main(args.argc, args.argv, &operations, NULL);
    fuse_opt_free_args(&args);
    return result;
}
