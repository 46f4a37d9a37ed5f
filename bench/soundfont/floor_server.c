/* The floor of bench/soundfont: the least an HTTP server on 127.0.0.1 can do to deliver one file. Every request gets
 * the whole file as one body (CORS open to any origin), one connection at a time. Prints its port, then serves until
 * it is killed. Usage: floor_server FILE */
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <stdio.h>
#include <string.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

static void serve(int fd, const char *file) {
  char head[16384];
  size_t got = 0;
  while (got < sizeof head - 1) {
    ssize_t n = recv(fd, head + got, sizeof head - 1 - got, 0);
    if (n <= 0) return;
    got += (size_t)n;
    head[got] = 0;
    if (strstr(head, "\r\n\r\n")) break;
  }
  char out[512];
  if (strncmp(head, "OPTIONS ", 8) == 0) {
    int len = snprintf(out, sizeof out,
                       "HTTP/1.1 204 No Content\r\nAccess-Control-Allow-Origin: *\r\n"
                       "Access-Control-Allow-Headers: *\r\nConnection: close\r\n\r\n");
    send(fd, out, (size_t)len, MSG_NOSIGNAL);
    return;
  }
  int in = open(file, O_RDONLY);
  struct stat st;
  if (in < 0 || fstat(in, &st) != 0) return;
  int len = snprintf(out, sizeof out,
                     "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: %lld\r\n"
                     "Access-Control-Allow-Origin: *\r\nConnection: close\r\n\r\n",
                     (long long)st.st_size);
  send(fd, out, (size_t)len, MSG_NOSIGNAL);
  off_t offset = 0;
  while (offset < st.st_size && sendfile(fd, in, &offset, (size_t)(st.st_size - offset)) > 0) {
  }
  close(in);
}

int main(int argc, char **argv) {
  if (argc != 2) return 2;
  int listener = socket(AF_INET, SOCK_STREAM, 0);
  struct sockaddr_in address = {.sin_family = AF_INET, .sin_addr.s_addr = htonl(INADDR_LOOPBACK)};
  socklen_t length = sizeof address;
  if (bind(listener, (struct sockaddr *)&address, sizeof address) != 0 || listen(listener, 8) != 0 ||
      getsockname(listener, (struct sockaddr *)&address, &length) != 0)
    return 1;
  printf("%d\n", ntohs(address.sin_port));
  fflush(stdout);
  for (;;) {
    int fd = accept(listener, NULL, NULL);
    if (fd < 0) continue;
    serve(fd, argv[1]);
    shutdown(fd, SHUT_WR);
    close(fd);
  }
}
