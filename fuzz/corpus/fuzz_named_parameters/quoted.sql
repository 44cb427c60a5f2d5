SELECT ':not', "A:B", q'{:x ?}' FROM T -- :c ?
WHERE A = :A_1$ /* :d */ AND B = ? AND C=:A_1$