-- The demonstration "library" database: a few tables of a lending
-- library, with keys, not-null fields, every type code, a view, and names
-- with "&", non-ASCII letters and more bytes than the viewer shows.
CREATE TABLE authors (
    id INTEGER PRIMARY KEY,
    name VARCHAR(60) NOT NULL,
    born DATE,
    country CHAR(2)
);

CREATE TABLE books (
    id INTEGER PRIMARY KEY,
    title VARCHAR(200) NOT NULL,
    author_id INTEGER NOT NULL REFERENCES authors (id),
    isbn CHAR(13) NOT NULL UNIQUE,
    price DECIMAL(8,2),
    rating REAL,
    remarks,
    cover BLOB
);

CREATE TABLE members (
    card_number INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT,
    surname VARCHAR(40) NOT NULL,
    given_name VARCHAR(40),
    email TEXT,
    joined DATE NOT NULL
);

CREATE TABLE "Loans & Returns" (
    book_id INTEGER NOT NULL REFERENCES books (id),
    card_number INTEGER NOT NULL REFERENCES members (card_number),
    lent DATE NOT NULL,
    returned DATE,
    fine DECIMAL(6,2),
    PRIMARY KEY (book_id, card_number, lent)
);

CREATE TABLE "Öffnungszeiten" (
    "Wochentag" VARCHAR(10) PRIMARY KEY NOT NULL,
    "öffnet" CHAR(5) NOT NULL,
    "schließt" CHAR(5) NOT NULL
);

CREATE TABLE "reading_room_seat_reservations_kept_for_the_whole_academic_year_including_the_long_summer_break_é" (
    seat INTEGER PRIMARY KEY,
    "reserved_by_the_member_whose_card_number_is_given_here_for_as_long_as_the_reservation_lasts_in_days" INTEGER,
    until DATE
);

CREATE VIEW overdue AS
    SELECT books.title, members.surname, "Loans & Returns".lent
    FROM "Loans & Returns"
    JOIN books ON books.id = "Loans & Returns".book_id
    JOIN members ON members.card_number = "Loans & Returns".card_number
    WHERE "Loans & Returns".returned IS NULL;

INSERT INTO authors (name, born, country) VALUES ('Ada Example', '1815-12-10', 'GB');
INSERT INTO books (title, author_id, isbn, price, rating) VALUES ('Notes on an Engine', 1, '9780000000001', 12.50, 4.5);
INSERT INTO members (surname, given_name, joined) VALUES ('Reader', 'Rita', '2020-01-01');
INSERT INTO "Loans & Returns" (book_id, card_number, lent) VALUES (1, 1, '2024-03-01');
