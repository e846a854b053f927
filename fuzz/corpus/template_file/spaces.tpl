ptf #
K = #a   #  after
B=#b#;#a#
