#pragma once

namespace Kestry {

/// The key of a server that a test runs on loopback, at 127.0.0.1 or localhost.
inline constexpr const char* testKey = R"(-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgp/CdM0k/oCwDpPY2
bahpfn5u6ppgIB8b17IiRdrtDPehRANCAATRjIqGjoLGl7xtQPLpAyyA8HX6gKWr
q+lbVoQLkDTQ0ScVYaVIr856PHJMT+gq4umEjVgJqYsTLnR0GW+9k251
-----END PRIVATE KEY-----
)";
/// Its certificate, signed by itself.
inline constexpr const char* testCertificate = R"(-----BEGIN CERTIFICATE-----
MIIBmzCCAUGgAwIBAgIUOG7a3GMxHX+LZ16onfZjKJXp8eUwCgYIKoZIzj0EAwIw
FDESMBAGA1UEAwwJbG9jYWxob3N0MCAXDTI2MTEyMjIwMzQwMloYDzIxMjYxMDI5
MjAzNDAyWjAUMRIwEAYDVQQDDAlsb2NhbGhvc3QwWTATBgcqhkjOPQIBBggqhkjO
PQMBBwNCAATRjIqGjoLGl7xtQPLpAyyA8HX6gKWrq+lbVoQLkDTQ0ScVYaVIr856
PHJMT+gq4umEjVgJqYsTLnR0GW+9k251o28wbTAdBgNVHQ4EFgQUoLrCgngjz2IN
qPU9R5e9asirz3AwHwYDVR0jBBgwFoAUoLrCgngjz2INqPU9R5e9asirz3AwDwYD
VR0TAQH/BAUwAwEB/zAaBgNVHREEEzARgglsb2NhbGhvc3SHBH8AAAEwCgYIKoZI
zj0EAwIDSAAwRQIhANdf0OeDUNLi101qbXZfJ0WcfDfI4NYD10sqVGAln18FAiBY
NxajRjvRsPAUEMS09w5aQ9Yx/kUi32660O5qAtWW1w==
-----END CERTIFICATE-----
)";

} // namespace Kestry
